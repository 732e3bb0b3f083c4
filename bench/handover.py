#!/usr/bin/env python3
"""Hand-over of a brivant:// link to the running shell: a second `brivant <link>` is started while the shell runs,
finds the running instance over the session bus, passes the link on and exits. Per run: time from exec to that
second instance's exit (status 0), and from exec until the running shell's request for the return page reaches the
origin. Printed: median and min over the runs (after one warm-up run that is not counted).

    bench/handover.py --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443

(the bench-handover build target passes all of these).
"""

from __future__ import annotations

import argparse
import re
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Origin, Process, Session, config  # noqa: E402


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    config.add_build_options(parser)
    parser.add_argument("--runs", type=int, default=15)
    args = parser.parse_args()

    exits: list[float] = []
    arrivals: list[float] = []
    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session:
        origin.route("/", "<!doctype html><p>home</p>")
        origin.route("/desktop-auth-return", "<!doctype html><p>back</p>")
        shell = session.launch(args.shell, env_extra={"BRIVANT_TEST_TRACE": "1"})
        shell.wait_stderr(rf"^brivant-trace: load-finished {re.escape(origin.url('/'))}$", 90)
        for run in range(args.runs + 1):
            since = len(origin.requests())
            second = Process([args.shell, f"brivant://auth/callback?run={run}"], session.env, None, "second",
                             echo=False)
            started = second.started
            status = second.wait_exit(60)
            exited = time.monotonic()
            request = origin.wait_request("/desktop-auth-return", 60, since=since)
            if status != 0 or request.query != f"run={run}":
                print(f"handover: run {run} failed (exit {status}, query {request.query!r})", file=sys.stderr)
                return 1
            if run > 0:
                exits.append((exited - started) * 1000)
                arrivals.append((request.time - started) * 1000)
            time.sleep(0.3)
        shell.terminate()

    print(f"\nlink hand-over to the running shell, {args.runs} runs (no bar; figures to report)")
    print(f"  exec -> second instance exits (status 0)   median {statistics.median(exits):7.1f} ms"
          f"   min {min(exits):7.1f} ms")
    print(f"  exec -> return page requested by the shell  median {statistics.median(arrivals):7.1f} ms"
          f"   min {min(arrivals):7.1f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
