#!/usr/bin/env python3
"""A million calls cost no memory: the UI process's heap in use, round by round, while a page makes trivial calls.

(a) the shell: the product page makes ROUNDS rounds of CALLS trivial granted calls
    ("plugin:notification|get_active", answered "not found"), each round ended by one refused call with a 100 KB
    body ("plugin:path|basename", not granted to remote pages); then it reloads itself RELOADS times.
(b) brivant-bridge-echo, the bare transport: the same rounds of trivial echo calls and one 100 KB call each,
    then the same reloads; it tells the engine's share of any growth from ours.

After every round and every reload the process is paused briefly with gdb and asked for glibc's own figures
(`malloc_stats()`: bytes in use by the heap, mmapped blocks included), beside its resident memory. RSS moves with
the allocator's heap growing and trimming; the heap in use is what a leak would raise. Bar: the heap in use after
the last round within 1 MiB of the heap after the first (and the same for the reloads). Printed, never asserted.

    bench/call_soak.py --echo BIN --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443
                       [--rounds 12] [--calls 50000] [--reloads 5]

(the bench-soak target passes all but the last three).
"""

from __future__ import annotations

import argparse
import json
import re
import subprocess
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Origin, Session, config  # noqa: E402

BAR_KIB = 1024

# `trivial()` makes one trivial call, `large()` the 100 KB one, `mark(phase, n)` lets the bench measure and
# resolves after it has; the phases run across reloads through sessionStorage.
SOAK = """
async function soak(trivial, large, mark) {
  const reloads = sessionStorage.getItem('reloads');
  if (reloads === null) {
    for (let r = 0; r < %(rounds)d; r++) {
      for (let i = 0; i < %(calls)d; i++) await trivial();
      await large();
      await mark('round', r + 1);
    }
    sessionStorage.setItem('reloads', '0');
    await mark('reload', 0);
    location.reload();
    return;
  }
  const n = Number(reloads) + 1;
  await mark('reload', n);
  if (n < %(reloads)d) {
    sessionStorage.setItem('reloads', String(n));
    location.reload();
  } else {
    await mark('done', n);
  }
}
"""

SHELL_PAGE = """<!doctype html><html><body><script>
%(soak)s
const api = window.brivantDesktop;
const body = 'x'.repeat(100 * 1024);
soak(() => api.invoke('plugin:notification|get_active').catch(() => {}),
     () => api.invoke('plugin:path|basename', {path: body}).catch(() => {}),
     (phase, n) => fetch('/mark', {method: 'POST', body: JSON.stringify({phase, n})}));
</script></body></html>"""

ECHO_PAGE = """<!doctype html><html><body><script>
%(soak)s
const post = window.__brivantTransport;
const body = JSON.stringify({path: 'x'.repeat(100 * 1024)});
soak(() => post('echo', 'json', '{}'), () => post('large', 'json', body),
     (phase, n) => fetch('/mark', {method: 'POST', body: JSON.stringify({phase, n})}));
</script></body></html>"""

TOTAL_IN_USE = re.compile(r"^in use bytes\s*=\s*(\d+)")


def heap_in_use(process) -> int:
    """glibc's total of bytes in use (mmapped blocks included), printed by malloc_stats() on the process's
    stderr; gdb pauses the process for the call and loads only the C library's symbols."""
    since = process.stderr_count()
    subprocess.run(["gdb", "-p", str(process.pid), "-batch", "-nx", "-ex", "set auto-solib-add off",
                    "-ex", "sharedlibrary libc\\.so", "-ex", "call (void) malloc_stats()"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=120)
    process.wait_stderr(r"^max mmap bytes", 30, since=since)
    lines = process.stderr_lines[since:]
    total = max(i for i, line in enumerate(lines) if line.startswith("Total (incl. mmap)"))
    for line in lines[total:]:
        if match := TOTAL_IN_USE.match(line):
            return int(match.group(1))
    raise RuntimeError("malloc_stats printed no total")


def rss_kib(pid: int) -> int:
    with open(f"/proc/{pid}/status", encoding="ascii") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))


def soak(session: Session, origin: Origin, launch) -> list[tuple[str, int, int, int]]:
    """(phase, n, heap in use, RSS KiB) after each round and reload."""
    figures: list[tuple[str, int, int, int]] = []
    done = threading.Event()
    process = None

    def mark(request) -> str:
        value = json.loads(request.body)
        if value["phase"] == "done":
            done.set()
        else:
            figures.append((value["phase"], value["n"], heap_in_use(process), rss_kib(process.pid)))
        return "ok"

    origin.route("/mark", mark, "text/plain")
    process = launch()
    try:
        if not done.wait(3600):
            raise TimeoutError("the soak page did not finish")
    finally:
        process.terminate()
    return figures


def report(name: str, figures: list[tuple[str, int, int, int]]) -> None:
    print(f"  {name}")
    for phase in ("round", "reload"):
        rows = [f for f in figures if f[0] == phase]
        if not rows:
            continue
        heaps = [f"{f[2] / 2**20:.1f}" for f in rows]
        rss = [f"{f[3] / 1024:.0f}" for f in rows]
        growth = (rows[-1][2] - rows[0][2]) / 1024
        verdict = "within" if growth <= BAR_KIB else "MISSED"
        print(f"    after each {phase + ':':<8} heap in use (MiB) {' '.join(heaps)}")
        print(f"    {'':<20} RSS (MiB)         {' '.join(rss)}")
        print(f"    heap in use, last {phase} - first: {growth:+.0f} KiB   bar <= +{BAR_KIB} KiB   {verdict}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--echo", default=config.given("BRIVANT_BRIDGE_ECHO_BIN"), help="brivant-bridge-echo")
    config.add_build_options(parser)
    parser.add_argument("--rounds", type=int, default=12)
    parser.add_argument("--calls", type=int, default=50000, help="trivial calls per round")
    parser.add_argument("--reloads", type=int, default=5)
    args = parser.parse_args()
    config.require_options(parser, args, ("echo", "shell", "cert", "key", "origin"))
    code = SOAK % {"rounds": args.rounds, "calls": args.calls, "reloads": args.reloads}

    # The echo program trusts no test certificate: its page comes over the origin's plain-HTTP listener.
    with Origin(origin=args.origin, cert=args.cert, key=args.key, http=True) as origin, Session() as session:
        origin.route("/", SHELL_PAGE % {"soak": code})
        shell = soak(session, origin, lambda: session.launch(args.shell))
        origin.route("/echo.html", ECHO_PAGE % {"soak": code})
        echo = soak(session, origin,
                    lambda: session.launch(args.echo, [origin.http_url("/echo.html", host="127.0.0.1")]))

    print(f"call soak: {args.rounds} rounds of {args.calls} trivial calls and one 100 KB call, then "
          f"{args.reloads} reloads; the UI process's heap in use (glibc malloc_stats) and RSS after each")
    report("shell (granted get_active answered \"not found\"; 100 KB call refused)", shell)
    report("bare transport's echo program (echo; 100 KB call echoed)", echo)
    return 0


if __name__ == "__main__":
    sys.exit(main())
