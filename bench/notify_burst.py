#!/usr/bin/env python3
"""The shell's main thread while the product page sends bursts of notifications: its longest stretch held without
a break (read from outside; see tests/e2e/main_thread.py), in each of BURSTS bursts of CALLS `notify` calls sent at
once (not awaited one by one), watched from the burst's start until the notification server holds every
notification of it. Beside it the same bursts of a trivial granted call answered on the main thread
('plugin:notification|is_permission_granted'), in the same run. The server is dunst on the private session bus,
paused so that thousands of notifications queue instead of covering the screen; every notification has its own
title (dunst would stack identical ones). Bar: <= 100 ms, so the window keeps repainting and taking input; and the
server receives every notification. Printed, never asserted.

    bench/notify_burst.py --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443 [--calls N]

(the bench-notify-burst target passes all but --calls).
"""

from __future__ import annotations

import argparse
import sys
import threading
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from desktop_notifications import configure_dunst, dunst_count  # noqa: E402
from harness import Origin, Session, config  # noqa: E402
from main_thread import BusyRuns  # noqa: E402

HOLD_BAR_MS = 100
BURSTS = 3
SETTLE_S = 1.0  # after the last notification arrived: the server's replies reach the shell

PAGE = """<!doctype html><html><body><script>
const api = window.brivantDesktop;
const calls = %(calls)d;
const kinds = {
  trivial: () => api.invoke('plugin:notification|is_permission_granted'),
  notify: (burst, i) => api.invoke('plugin:notification|notify',
                                   {options: {title: `Burst ${burst} #${i}`, body: 'Notification burst'}}),
};
(async () => {
  const answers = {};
  try {
    for (const [kind, call] of Object.entries(kinds)) {
      answers[kind] = [];
      for (let burst = 0; burst < %(bursts)d; burst++) {
        await fetch(`/go/${kind}/${burst}`, {method: 'POST'});  // the bench watches from here
        const t0 = performance.now();
        const results = await Promise.all(Array.from({length: calls}, (_, i) => call(burst, i).then(
            () => true, () => false)));
        answers[kind].push({ms: performance.now() - t0, failed: results.filter((ok) => !ok).length});
        await fetch(`/done/${kind}/${burst}`, {method: 'POST'});  // the bench waits for the server, then answers
      }
    }
    await fetch('/__report', {method: 'POST', body: JSON.stringify({bench: answers})});
  } catch (error) {
    await fetch('/__report', {method: 'POST', body: JSON.stringify({bench: {error: String(error)}})});
  }
})();
</script></body></html>"""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    config.add_build_options(parser)
    parser.add_argument("--calls", type=int, default=1000, help="calls in each burst")
    args = parser.parse_args()
    config.require_options(parser, args, ("shell", "cert", "key", "origin"))

    holds: dict[str, list[float]] = {"trivial": [], "notify": []}
    arrived: list[int] = []
    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session:
        configure_dunst(session)
        # The bus starts dunst for this first call (a second one started by hand could take the name from it halfway).
        session.wait_until(lambda: session.run(["dunstctl", "set-paused", "true"], check=False).returncode == 0, 20,
                           "dunst to serve the bus")
        watch: dict[str, BusyRuns] = {}
        lock = threading.Lock()
        shell = None

        def go(request) -> str:
            print(f"notify burst bench: {request.path}", file=sys.stderr, flush=True)
            with lock:
                watch["runs"] = BusyRuns(shell.pid).__enter__()
            return "ok"

        def done(request) -> str:
            kind, burst = request.path.split("/")[2:4]
            if kind == "notify":
                wanted = (int(burst) + 1) * args.calls
                deadline = time.monotonic() + 120
                while dunst_count(session, "waiting") < wanted and time.monotonic() < deadline:
                    time.sleep(0.1)
                arrived.append(dunst_count(session, "waiting") - sum(arrived))
            time.sleep(SETTLE_S)
            with lock:
                runs = watch.pop("runs")
                runs.__exit__(None, None, None)
                holds[kind].append(runs.longest_ms)
            return "ok"

        origin.route("/go/*", go, "text/plain")
        origin.route("/done/*", done, "text/plain")
        origin.route("/", PAGE % {"calls": args.calls, "bursts": BURSTS})
        shell = session.launch(args.shell)
        result = origin.wait_report("bench", 900)
        shell.terminate()

    if "error" in result:
        print(f"notify burst bench: the page failed: {result['error']}")
        return 1
    longest = max(holds["notify"])
    print(f"{BURSTS} bursts of {args.calls} calls from the product page: the shell's main thread, longest hold "
          f"without a break, from each burst's start until the server holds all of it (+{SETTLE_S:.0f} s)")
    print(f"  notify   longest hold {longest:7.1f} ms   bar <= {HOLD_BAR_MS} ms   "
          f"{'within' if longest <= HOLD_BAR_MS else 'MISSED'}")
    for kind in ("notify", "trivial"):
        print(f"  {kind:<8} holds per burst (ms) {[round(x) for x in holds[kind]]}, answered in (ms) "
              f"{[round(a['ms']) for a in result[kind]]}, failed calls {[a['failed'] for a in result[kind]]}")
    total = BURSTS * args.calls
    print(f"  notifications the server received: {sum(arrived)} of {total}   "
          f"{'all' if sum(arrived) == total else 'MISSING SOME'} (per burst {arrived})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
