#!/usr/bin/env python3
"""The shell's main thread while the product page saves a large file: its longest stretch held without a break
(running, waiting for a CPU or waiting on the disk, read from outside; see tests/e2e/main_thread.py), during three
saves of SIZE bytes (256 MiB by default) from a page Uint8Array. Bar: <= 100 ms, so the window keeps repainting and
taking input while the file is written. Also the save's duration, for scale. Printed, never asserted.

    bench/save_responsiveness.py --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443 [--size N]

(the bench-save-responsiveness target passes all but --size).
"""

from __future__ import annotations

import argparse
import statistics
import sys
import threading
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Origin, Session, config  # noqa: E402
from main_thread import BusyRuns  # noqa: E402

HOLD_BAR_MS = 100
ROUNDS = 3

PAGE = """<!doctype html><html><body><script src="/__harness.js"></script><script>
const api = window.brivantDesktop;
(async () => {
  try {
    const large = new Uint8Array(%(size)d);
    for (let i = 0; i < large.length; i += 4096) large[i] = i & 255;
    const save_ms = [];
    for (let r = 0; r < %(rounds)d; r++) {
      await fetch('/saving', {method: 'POST'});
      const t0 = performance.now();
      await api.invoke('save_download', {filename: 'large.bin', bytes: large});
      save_ms.push(performance.now() - t0);
      await fetch('/saved', {method: 'POST'});
    }
    harness.report('bench', {save_ms});
  } catch (error) {
    harness.report('bench', {error: String(error)});
  }
})();
</script></body></html>"""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    config.add_build_options(parser)
    parser.add_argument("--size", type=int, default=256 << 20, help="bytes of each save")
    args = parser.parse_args()
    config.require_options(parser, args, ("shell", "cert", "key", "origin"))

    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session:
        holds: list[float] = []
        watch: dict[str, BusyRuns] = {}
        lock = threading.Lock()
        shell = None

        # Each save is watched from the page's "saving" to its "saved": start-up and page load are not counted.
        def saving(_request) -> str:
            with lock:
                watch["runs"] = BusyRuns(shell.pid).__enter__()
            return "ok"

        def saved(_request) -> str:
            with lock:
                runs = watch.pop("runs")
                runs.__exit__(None, None, None)
                holds.append(runs.longest_ms)
            return "ok"

        origin.route("/saving", saving, "text/plain")
        origin.route("/saved", saved, "text/plain")
        origin.route("/", PAGE % {"size": args.size, "rounds": ROUNDS})
        shell = session.launch(args.shell)
        result = origin.wait_report("bench", 1800)
        if "error" in result:
            print(f"save responsiveness bench: the page failed: {result['error']}")
            return 1
        saved_size = (Path(session.downloads) / "large.bin").stat().st_size
        assert saved_size == args.size, "the save wrote the whole payload"
        shell.terminate()

    mib = args.size / (1 << 20)
    longest = max(holds)
    print(f"save_download of {mib:.0f} MiB from a page Uint8Array: the shell's main thread, longest hold without "
          f"a break (running or waiting on the disk), {ROUNDS} saves")
    print(f"  longest hold {longest:7.1f} ms   bar <= {HOLD_BAR_MS} ms   "
          f"{'within' if longest <= HOLD_BAR_MS else 'MISSED'}")
    print(f"  per save (ms): holds {[round(x) for x in holds]}, save times {[round(x) for x in result['save_ms']]} "
          f"(median {statistics.median(result['save_ms']):.0f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
