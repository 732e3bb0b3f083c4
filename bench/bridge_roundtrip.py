#!/usr/bin/env python3
"""Page bridge round trip and upload: the shell against the bare transport, in the same run.

(a) brivant-bridge-echo, the bare transport with an echo handler: a page calls `__brivantTransport(name, kind,
    body)` N times in a row (each call awaited) with a trivial JSON body, then sends 64 MiB as bytes.
(b) the shell: a local page (served from the asset address through BRIVANT_TEST_ASSET_DIR, a test build) calls
    `brivantDesktop.invoke('plugin:app|name')` N times in a row (`plugin:path|basename` with {path: '/a/b'} where
    the app commands are not there; "plugin:notification|get_active", granted and answered "not found", where
    neither is), then `invoke('plugin:path|basename', u8)` with a 64 MiB Uint8Array, whose
    whole body crosses to the shell before the argument error comes back.

Each page repeats its measurement ROUNDS times after an uncounted warm-up; the median round is printed. Bars:
the shell's time per call <= 1.3x the echo's, and >= 2,000 calls/s; the 64 MiB figure is reported in MB/s
(10^6 bytes) with no bar. Figures are printed beside their bars, never asserted.

    bench/bridge_roundtrip.py --echo BIN --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443

(the bench-bridge build target passes all of these).
"""

from __future__ import annotations

import argparse
import json
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Origin, Session, config  # noqa: E402

RATIO_BAR = 1.3
CALLS_BAR = 2000
UPLOAD_BYTES = 64 << 20
ROUNDS = 5
WARM_UP = 500

# `call()` makes one trivial round trip, `upload(u8)` sends the 64 MiB; `done(results)` hands the figures over.
MEASURE = """
async function measure(call, upload, calls) {
  for (let i = 0; i < %(warm_up)d; i++) await call();
  const rounds = [];
  for (let r = 0; r < %(rounds)d; r++) {
    const t0 = performance.now();
    for (let i = 0; i < calls; i++) await call();
    rounds.push(performance.now() - t0);
  }
  const bytes = new Uint8Array(%(upload)d);
  for (let i = 0; i < bytes.length; i += 4096) bytes[i] = i & 0xff;
  const uploads = [];
  for (let r = 0; r < 3; r++) {
    const t0 = performance.now();
    await upload(bytes);
    uploads.push(performance.now() - t0);
  }
  return {calls, rounds_ms: rounds, upload_ms: uploads};
}
""" % {"warm_up": WARM_UP, "rounds": ROUNDS, "upload": UPLOAD_BYTES}

ECHO_PAGE = """<!doctype html><html><body><script>
%(measure)s
const post = window.__brivantTransport;
(async () => {
  let results;
  try {
    results = await measure(() => post('echo', 'json', '{}'), (u8) => post('up', 'raw', u8), %(calls)d);
  } catch (error) {
    results = {error: String(error)};
  }
  await post('__done', 'json', JSON.stringify(results));
})();
</script></body></html>"""

SHELL_PAGE = """<!doctype html><html><body><script>
%(measure)s
const report = (value) => fetch(%(report_url)s, {method: 'POST', body: JSON.stringify({bench: value})});
(async () => {
  const api = window.brivantDesktop;
  let results;
  try {
    // The first trivial granted command this build answers with a value; failing all, a granted command
    // that the shell answers "not found" (judged, routed to its plugin and answered all the same).
    const candidates = [['plugin:app|name', undefined], ['plugin:path|basename', {path: '/a/b'}]];
    let chosen = null;
    for (const [name, args] of candidates) {
      try {
        await api.invoke(name, args);
        chosen = {name, args, call: () => api.invoke(name, args)};
        break;
      } catch (error) {}
    }
    if (chosen === null) {
      const name = 'plugin:notification|get_active';
      let answer = '';
      await api.invoke(name).catch((error) => { answer = String(error); });
      chosen = {name: `${name} (answered: ${answer})`, call: () => api.invoke(name).catch(() => {})};
    }
    // The whole body crosses to the shell before the command reads its arguments and refuses them.
    let uploadAnswer = '';
    const upload = (u8) => api.invoke('plugin:path|basename', u8).then(
        () => { throw new Error('the bytes call succeeded'); },
        (error) => { uploadAnswer = String(error); });
    results = await measure(chosen.call, upload, %(calls)d);
    results.command = chosen.name;
    results.upload_answer = uploadAnswer;
  } catch (error) {
    results = {error: String(error)};
  }
  await report(results);
})();
</script></body></html>"""


def per_call_us(result: dict) -> float:
    return statistics.median(result["rounds_ms"]) * 1000 / result["calls"]


def upload_mb_s(result: dict) -> float:
    return UPLOAD_BYTES / 1e6 / (statistics.median(result["upload_ms"]) / 1000)


def run_echo(session: Session, echo: str, base: str, calls: int, folder: Path) -> dict:
    page = folder / "echo.html"
    page.write_text(ECHO_PAGE % {"measure": MEASURE, "calls": calls}, encoding="utf-8")
    process = session.launch(echo, [str(page), base])
    try:
        line = process.wait_stdout(r"^\{", 600)
    finally:
        process.terminate()
    return json.loads(line.text)


def run_shell(session: Session, origin: Origin, shell: str, calls: int, folder: Path) -> dict:
    (folder / "bench.html").write_text(SHELL_PAGE % {
        "measure": MEASURE, "calls": calls, "report_url": json.dumps(origin.url("/__report"))}, encoding="utf-8")
    origin.route("/", "<!doctype html><script>location.href = 'brivant-asset://localhost/bench.html';</script>")
    process = session.launch(shell, env_extra={"BRIVANT_TEST_ASSET_DIR": str(folder)})
    try:
        return origin.wait_report("bench", 600)
    finally:
        process.terminate()


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--echo", default=config.given("BRIVANT_BRIDGE_ECHO_BIN"), help="brivant-bridge-echo")
    config.add_build_options(parser)
    parser.add_argument("--calls", type=int, default=5000, help="round trips per measured round")
    args = parser.parse_args()
    config.require_options(parser, args, ("echo", "shell", "cert", "key", "origin"))

    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session, \
            tempfile.TemporaryDirectory() as temp:
        folder = Path(temp)
        echo = run_echo(session, args.echo, origin.url("/"), args.calls, folder)
        shell = run_shell(session, origin, args.shell, args.calls, folder)

    for name, result in (("echo", echo), ("shell", shell)):
        if "error" in result:
            print(f"bridge_roundtrip: the {name} page failed: {result['error']}")
            return 1
    echo_us, shell_us = per_call_us(echo), per_call_us(shell)
    ratio = shell_us / echo_us
    shell_rate = 1e6 / shell_us
    print(f"bridge round trip: {args.calls} awaited calls per round, median of {ROUNDS} rounds after {WARM_UP} "
          f"warm-up calls; shell command {shell['command']}")
    print(f"  {'':<8}{'us/call':>10}{'calls/s':>10}{'64 MiB up':>14}")
    for name, result in (("echo", echo), ("shell", shell)):
        us = per_call_us(result)
        print(f"  {name:<8}{us:>10.1f}{1e6 / us:>10.0f}{upload_mb_s(result):>9.0f} MB/s")
    print(f"  shell/echo time per call {ratio:5.2f}x   bar <= {RATIO_BAR:.1f}x    "
          f"{'within' if ratio <= RATIO_BAR else 'MISSED'}")
    print(f"  shell calls/s        {shell_rate:8.0f}    bar >= {CALLS_BAR}   "
          f"{'within' if shell_rate >= CALLS_BAR else 'MISSED'}")
    print(f"  64 MiB page->shell   {upload_mb_s(shell):8.0f} MB/s (echo {upload_mb_s(echo):.0f} MB/s), no bar here; "
          f"answer: {shell['upload_answer']}")
    print(f"  rounds (ms): echo {[round(x) for x in echo['rounds_ms']]}, shell {[round(x) for x in shell['rounds_ms']]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
