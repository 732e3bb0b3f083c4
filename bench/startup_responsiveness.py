#!/usr/bin/env python3
"""The shell's main thread through start-up with the user's spelling dictionaries: its longest stretch held without a
break (read from outside; see tests/e2e/main_thread.py) from the first page's load until WATCH_S later, with the
languages sr and en_US chosen (LANGUAGE=sr:en_US; the Serbian dictionary is the large one). The dictionaries are
loaded in that time: the trace names them once the engine has them, and the time from the load to that line is
printed. Beside it, for scale, the longest hold from exec to the end of the watch (start-up itself included: the
toolkit's and the engine's own start, before the first page). Bar: <= 100 ms after the first page's load, so the
window takes clicks and keys as soon as the user sees it. RUNS starts; printed, never asserted.

    bench/startup_responsiveness.py --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443

(the bench-startup-responsiveness target passes all of these).
"""

from __future__ import annotations

import argparse
import re
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Origin, Session, config  # noqa: E402
from main_thread import BusyRuns  # noqa: E402

HOLD_BAR_MS = 100
WATCH_S = 15
RUNS = 3
TRACE = "brivant-trace: "

PAGE = """<!doctype html><html><body style="margin:0">
<textarea style="width:100vw;height:100vh;border:0" autofocus>Kuća, кућа, hello</textarea>
</body></html>"""


def one_start(origin: Origin, shell_bin: str) -> dict:
    with Session() as session:
        shell = session.launch(shell_bin, env_extra={"BRIVANT_TEST_TRACE": "1", "LANGUAGE": "sr:en_US"})
        with BusyRuns(shell.pid) as whole:
            shell.wait_stderr(rf"^{TRACE}load-finished {re.escape(origin.url('/'))}$", 120)
            loaded = time.monotonic()
            with BusyRuns(shell.pid) as after_load:
                spelling = shell.wait_stderr(rf"^{TRACE}spell-checking", WATCH_S)
                dictionaries_s = time.monotonic() - loaded
                time.sleep(max(0.0, loaded + WATCH_S - time.monotonic()))
        shell.terminate()
    return {"after_load": after_load.longest_ms, "whole": whole.longest_ms, "dictionaries_s": dictionaries_s,
            "dictionaries": spelling.text[len(TRACE) + len("spell-checking"):].strip()}


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    config.add_build_options(parser)
    args = parser.parse_args()
    config.require_options(parser, args, ("shell", "cert", "key", "origin"))

    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin:
        origin.route("/", PAGE)
        starts = [one_start(origin, args.shell) for _ in range(RUNS)]

    longest = max(s["after_load"] for s in starts)
    print(f"start-up with the spelling dictionaries {starts[0]['dictionaries'] or '(none)'} "
          f"(LANGUAGE=sr:en_US): the shell's main thread, longest hold without a break, {RUNS} starts")
    print(f"  first page loaded -> {WATCH_S} s later: longest hold {longest:7.1f} ms   bar <= {HOLD_BAR_MS} ms   "
          f"{'within' if longest <= HOLD_BAR_MS else 'MISSED'}")
    print(f"  per start (ms): after the load {[round(s['after_load']) for s in starts]}, exec -> idle (start-up "
          f"included, no bar) {[round(s['whole']) for s in starts]}")
    times = [s["dictionaries_s"] for s in starts]
    print(f"  dictionaries in the engine, s after the load: {[round(t, 2) for t in times]} "
          f"(median {statistics.median(times):.2f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
