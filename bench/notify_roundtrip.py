#!/usr/bin/env python3
"""Notify's answer time from page JavaScript, beside the page bridge's trivial call, in the same page and run.

A local page (the asset address through BRIVANT_TEST_ASSET_DIR, a test build) awaits N calls in a row of each of:
  trivial    brivantDesktop.invoke('plugin:app|name'), answered on the main thread (the bridge benchmark's call)
  notify     brivantDesktop.invoke('plugin:notification|notify', {options: {title, body}}), answered by a task;
             the notification is handed to the notifier on the main thread, which never waits for the bus
  permission brivantDesktop.invoke('plugin:notification|is_permission_granted'), a task with no delivery
Rounds alternate between the kinds (each round starting with the next kind) after an uncounted warm-up, with a
pause after each so the server's backlog is
not charged to the next kind; the median round is printed. Two runs:
  no server  a session bus where nothing provides notifications (each Notify fails at once on the bus)
  dunst      a real server on the private bus, paused so that thousands of notifications queue instead of
             covering the screen
Bar: notify's time per call <= 1.5x the trivial call's (delivery must not sit on the answer). Printed, never
asserted.

    bench/notify_roundtrip.py --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443
"""

from __future__ import annotations

import argparse
import json
import statistics
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from desktop_notifications import start_bare_bus  # noqa: E402
from harness import Origin, Session, config  # noqa: E402

RATIO_BAR = 1.5
ROUNDS = 6
WARM_UP = 300
PAUSE_MS = 1500

PAGE = """<!doctype html><html><body><script>
const report = (value) => fetch(%(report_url)s, {method: 'POST', body: JSON.stringify({[%(key)s]: value})});
const api = window.brivantDesktop;
const kinds = {
  trivial: () => api.invoke('plugin:app|name'),
  notify: (i) => api.invoke('plugin:notification|notify', {options: {title: 'Bench ' + i, body: 'Notify round trip'}}),
  permission: () => api.invoke('plugin:notification|is_permission_granted'),
};
(async () => {
  let results = {};
  try {
    for (const call of Object.values(kinds)) {
      for (let i = 0; i < %(warm_up)d; i++) await call(i);
    }
    for (const name of Object.keys(kinds)) results[name] = [];
    for (let r = 0; r < %(rounds)d; r++) {
      // Each round starts with another kind, so none is always the first after a pause.
      const order = Object.entries(kinds);
      for (const [name, call] of [...order.slice(r %% order.length), ...order.slice(0, r %% order.length)]) {
        const t0 = performance.now();
        for (let i = 0; i < %(calls)d; i++) await call(i);
        results[name].push(performance.now() - t0);
        await new Promise((resolve) => setTimeout(resolve, %(pause_ms)d));
      }
    }
    results = {calls: %(calls)d, rounds_ms: results, answer: await kinds.notify(0)};
  } catch (error) {
    results = {error: String(error)};
  }
  await report(results);
})();
</script></body></html>"""


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    config.add_build_options(parser)
    parser.add_argument("--calls", type=int, default=2000, help="awaited calls per kind per round")
    args = parser.parse_args()
    config.require_options(parser, args, ("shell", "cert", "key", "origin"))

    results = {}
    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, tempfile.TemporaryDirectory() as temp:
        folder = Path(temp)
        origin.route("/", "<!doctype html><script>location.href = 'brivant-asset://localhost/bench.html';</script>")
        for run in ("no server", "dunst"):
            (folder / "bench.html").write_text(PAGE % {
                "report_url": json.dumps(origin.url("/__report")), "key": json.dumps(run), "calls": args.calls,
                "rounds": ROUNDS, "warm_up": WARM_UP, "pause_ms": PAUSE_MS}, encoding="utf-8")
            with Session() as session:
                env = {"BRIVANT_TEST_ASSET_DIR": str(folder)}
                if run == "no server":
                    env["DBUS_SESSION_BUS_ADDRESS"] = start_bare_bus(session)
                else:
                    session.launch("dunst")
                    session.wait_until(
                        lambda: session.run(["dunstctl", "set-paused", "true"], check=False).returncode == 0, 20,
                        "dunst to serve the bus")
                shell = session.launch(args.shell, env_extra=env)
                try:
                    results[run] = origin.wait_report(run, 900)
                finally:
                    shell.terminate()

    failed = False
    for run, result in results.items():
        failed |= report(run, result, args.calls)
    return 1 if failed else 0


def report(run: str, result: dict, calls: int) -> bool:
    if "error" in result:
        print(f"notify_roundtrip ({run}): the page failed: {result['error']}")
        return True
    per_call = {name: statistics.median(rounds) * 1000 / calls for name, rounds in result["rounds_ms"].items()}
    ratio = per_call["notify"] / per_call["trivial"]
    print(f"notify round trip, {run}: {calls} awaited calls per kind and round, median of {ROUNDS} rounds after "
          f"{WARM_UP} warm-up calls each; notify answered {result['answer']!r}")
    for name, us in per_call.items():
        print(f"  {name:<11}{us:>8.1f} us/call {1e6 / us:>8.0f} calls/s")
    print(f"  notify/trivial time per call {ratio:5.2f}x   bar <= {RATIO_BAR:.1f}x    "
          f"{'within' if ratio <= RATIO_BAR else 'MISSED'}")
    print("  rounds (ms): " + ", ".join(f"{name} {[round(x) for x in rounds]}"
                                        for name, rounds in result["rounds_ms"].items()))
    return False


if __name__ == "__main__":
    sys.exit(main())
