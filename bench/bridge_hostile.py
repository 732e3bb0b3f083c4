#!/usr/bin/env python3
"""Hostile page calls against the shell, in the real window, figures printed beside their bars:

(1) refused-call round trip against body size, 1 KiB ... 256 MiB, from a foreign frame inside the product page,
    with raw-bytes bodies (no page-side serialising) and JSON bodies (a string of that size); bar: flat, or
    bounded by the transfer alone — beside it the same bodies granted (read by the shell, off the main thread);
(2) the longest stall of the shell's main thread while a foreign frame floods huge refused calls and the
    product page sends huge granted ones and keeps making trivial calls; bar <= 100 ms. Measured from outside:
    /proc/<pid>/task/<pid>/schedstat sampled every few milliseconds, a stall being a run of samples in which the
    main thread was on a CPU all the time. The trivial calls' longest wait is printed beside it;
(3) the shell's peak memory growth (VmHWM) for one 256 MiB call, JSON and bytes, refused and granted, each in a
    fresh shell; bar: a small multiple of the body.

    bench/bridge_hostile.py --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443 [--quick]

(the bench-bridge-hostile build target passes all of these).
"""

from __future__ import annotations

import argparse
import json
import statistics
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from flood_pages import FLOOD_DATA  # noqa: E402
from harness import Origin, Session, config  # noqa: E402
from main_thread import BusyRuns  # noqa: E402

STALL_BAR_MS = 100
FLOOD_ROUNDS = 3

REPORT = """const report = (key, value) => fetch(%s, {method: 'POST', keepalive: true,
    body: JSON.stringify({[key]: value === undefined ? null : value})});"""

# Each size: three awaited calls, median; a refused name from the foreign frame, a granted one from the product
# page (answered "not found" once its body has been read).
SIZES_PAGE = """<script>
%(report)s
(async () => {
  const api = window.brivantDesktop;
  const name = %(name)s;
  const results = [];
  for (const size of %(sizes)s) {
    const bytes = new Uint8Array(size).fill(120);
    const text = 'x'.repeat(size);
    const row = {size};
    for (const [kind, args] of [['bytes', bytes], ['json', {s: text}], ['attached', {blob: bytes}]]) {
      const times = [];
      let answer = '';
      for (let i = 0; i < 3; i++) {
        const t0 = performance.now();
        answer = await api.invoke(name, args).then((v) => 'ok', (e) => String(e));
        times.push(performance.now() - t0);
      }
      times.sort((a, b) => a - b);
      row[kind] = times[1];
      row[kind + '_answer'] = answer;
    }
    results.push(row);
  }
  await report(%(key)s, results);
  %(then)s
})();
</script>"""

FLOOD_FRAME = """<script>
%(report)s
%(data)s
const bytes = new Uint8Array(256 << 20);
(async () => {
  await fetch('/go-flood');
  const api = window.brivantDesktop;
  const calls = [['plugin:dialog|open', objects], ['plugin:notification|get_active', objects],
                 ['save_download', deep], ['plugin:notification|notify', big], ['save_download', bytes]];
  for (let round = 0; round < %(rounds)d; round++) {
    await Promise.all(calls.map(([name, args]) => api.invoke(name, args).catch(() => {})));
  }
  parent.postMessage('flood-done', '*');
})();
</script>"""

FLOOD_PRODUCT = """<script>
%(report)s
%(data)s
const bytes = new Uint8Array(256 << 20);
const api = window.brivantDesktop;
let flooding = true;
addEventListener('message', (e) => { if (e.data === 'flood-done') flooding = false; });
(async () => {
  await fetch('/go-flood');
  const latencies = [];
  const huge = (async () => {
    for (let round = 0; round < %(rounds)d; round++) {
      await Promise.all([objects, deep, big, bytes, {blob: bytes}].map((args) =>
          api.invoke('plugin:notification|get_active', args).catch(() => {})));
    }
  })();
  while (flooding) {
    const t0 = performance.now();
    await api.invoke('plugin:notification|get_active').catch(() => {});
    latencies.push(performance.now() - t0);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
  await huge;
  latencies.sort((a, b) => a - b);
  await report('flood', {count: latencies.length, max_ms: latencies[latencies.length - 1],
                         median_ms: latencies[latencies.length >> 1]});
})();
</script>"""

MEMORY_PAGE = """<script>
%(report)s
(async () => {
  await fetch('/go-memory');
  const api = window.brivantDesktop;
  const size = 256 << 20;
  const args = %(args)s;
  const answer = await api.invoke(%(name)s, args).then(() => 'ok', (e) => String(e));
  await report('memory', answer);
})();
</script>"""


def page(body: str) -> str:
    return f"<!doctype html><html><head><meta charset='utf-8'></head><body>{body}</body></html>"


def gate(origin: Origin, path: str) -> threading.Event:
    """A route that holds the page's fetch of `path` until the returned event is set."""
    event = threading.Event()

    def handler(_request):
        event.wait(300)
        return "go"

    origin.route(path, handler, "text/plain")
    return event


def launch(session: Session, shell: str):
    return session.launch(shell, env_extra={"BRIVANT_TEST_TRACE": "1", "BRIVANT_TEST_TLS_HOSTS": "other.localhost"})


def wait_loaded(process, url: str) -> None:
    process.wait_stderr(rf"^brivant-trace: load-finished {url}$".replace(".", r"\."), 120)


def sizes_run(origin: Origin, session: Session, shell: str, sizes: list[int]) -> tuple[list, list]:
    foreign = origin.url("/frame", host="other.localhost")
    values = {"report": REPORT % json.dumps(origin.url("/__report")), "sizes": json.dumps(sizes)}
    origin.route("/", page(SIZES_PAGE % {**values, "name": "'plugin:notification|get_active'", "key": "'granted'",
                                         "then": f"document.body.insertAdjacentHTML('beforeend', "
                                                 f"'<iframe src={json.dumps(foreign)}></iframe>');"}))
    origin.route("/frame", page(SIZES_PAGE % {**values, "name": "'plugin:notification|get_active'",
                                              "key": "'refused'", "then": ""}))
    process = launch(session, shell)
    try:
        return origin.wait_report("refused", 900), origin.wait_report("granted", 1)
    finally:
        process.terminate()


def flood_run(origin: Origin, session: Session, shell: str) -> tuple[float, dict]:
    foreign = origin.url("/frame", host="other.localhost")
    values = {"report": REPORT % json.dumps(origin.url("/__report")), "data": FLOOD_DATA, "rounds": FLOOD_ROUNDS}
    go = gate(origin, "/go-flood")
    origin.route("/", page(FLOOD_PRODUCT % values + f'<iframe src="{foreign}"></iframe>'))
    origin.route("/frame", page(FLOOD_FRAME % values))
    process = launch(session, shell)
    try:
        wait_loaded(process, origin.url("/"))
        time.sleep(1.0)
        with BusyRuns(process.pid) as busy:
            go.set()
            flood = origin.wait_report("flood", 900)
        return busy.longest_ms, flood
    finally:
        process.terminate()


MEMORY_CASES = [
    ("JSON, refused (foreign frame)", True, "'plugin:dialog|open'", "{s: 'x'.repeat(size)}"),
    ("bytes, refused (foreign frame)", True, "'plugin:dialog|open'", "new Uint8Array(size)"),
    ("JSON, granted", False, "'plugin:notification|get_active'", "{s: 'x'.repeat(size)}"),
    ("bytes body, granted", False, "'plugin:notification|get_active'", "new Uint8Array(size)"),
    ("bytes beside JSON, granted", False, "'plugin:notification|get_active'", "{blob: new Uint8Array(size)}"),
]


def memory_run(origin: Origin, session: Session, shell: str, foreign_frame: bool, name: str, args: str
               ) -> tuple[float, str]:
    go = gate(origin, "/go-memory")
    body = page(MEMORY_PAGE % {"report": REPORT % json.dumps(origin.url("/__report")), "name": name, "args": args})
    if foreign_frame:
        origin.route("/", page(f'<iframe src="{origin.url("/frame", host="other.localhost")}"></iframe>'))
        origin.route("/frame", body)
    else:
        origin.route("/", body)
    process = launch(session, shell)
    try:
        wait_loaded(process, origin.url("/"))
        time.sleep(1.5)
        before = process.vm_hwm_kib()
        go.set()
        answer = origin.wait_report("memory", 600)
        time.sleep(0.5)
        return (process.vm_hwm_kib() - before) / 1024, answer
    finally:
        process.terminate()


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    config.add_build_options(parser)
    parser.add_argument("--quick", action="store_true", help="sizes up to 16 MiB, no memory runs")
    args = parser.parse_args()
    config.require_options(parser, args, ("shell", "cert", "key", "origin"))
    largest = 16 << 20 if args.quick else 256 << 20
    sizes = [1 << 10]
    while sizes[-1] * 16 <= largest:
        sizes.append(sizes[-1] * 16)
    if sizes[-1] != largest:
        sizes.append(largest)

    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session:
        refused, granted = sizes_run(origin, session, args.shell, sizes)
    print("1. round trip of one call against its body size (ms, median of 3), page to shell and back")
    print(f"   {'size':>9} | {'refused: bytes':>14} {'json':>9} {'beside':>9} | {'granted: bytes':>14} {'json':>9} "
          f"{'beside':>9}")
    for r, g in zip(refused, granted):
        size = r["size"]
        label = f"{size >> 20} MiB" if size >= 1 << 20 else f"{size >> 10} KiB"
        print(f"   {label:>9} | {r['bytes']:>14.1f} {r['json']:>9.1f} {r['attached']:>9.1f} | {g['bytes']:>14.1f} "
              f"{g['json']:>9.1f} {g['attached']:>9.1f}")
    answers = {row[k] for row in refused for k in ("bytes_answer", "json_answer", "attached_answer")}
    print(f"   refused answers: {sorted(answers)}")
    print("   bar: refused flat, or bounded by the transfer alone (the page's own serialising and copy into the "
          "memfd grow with the body; the shell does not read it)")

    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session:
        stall, flood = flood_run(origin, session, args.shell)
    print(f"2. longest main-thread stall during the flood: {stall:.0f} ms   bar <= {STALL_BAR_MS} ms   "
          f"{'within' if stall <= STALL_BAR_MS else 'MISSED'}")
    print(f"   trivial granted calls meanwhile: {flood['count']}, median {flood['median_ms']:.1f} ms, longest "
          f"{flood['max_ms']:.1f} ms (includes the web process, shared with the flooding frame)")

    if not args.quick:
        print("3. shell peak memory growth (VmHWM) for one 256 MiB call")
        for label, foreign_frame, name, call_args in MEMORY_CASES:
            with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session:
                grown, answer = memory_run(origin, session, args.shell, foreign_frame, name, call_args)
            print(f"   {label:<32} {grown:>7.0f} MiB ({grown / 256:.1f}x the body)   answer: {answer[:70]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
