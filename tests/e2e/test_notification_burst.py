"""Bursts of notifications reach the notification server whole: the product page sends three bursts of 1,000
`notify` calls at once (not one after the other), each call answered null, and the server (dunst on the private
session bus, paused so that the notifications queue) receives every one of them exactly once, as the Notify calls
seen on the bus show, title by title. How long the shell's main thread is held meanwhile is measured by
bench/notify_burst.py."""

from bridge_pages import page, report_js
from desktop_notifications import NotifyMonitor, configure_dunst, dunst_count
from harness import Origin, Session
from shell import launch, wait_loaded

BURSTS = 3
CALLS = 1000

with Origin() as origin, Session() as session:
    configure_dunst(session)
    # The bus starts dunst for this first call (a second one started by hand could take the name from it halfway).
    session.wait_until(lambda: session.run(["dunstctl", "set-paused", "true"], check=False).returncode == 0, 20,
                       "dunst to serve the bus")
    origin.route("/", page(f"""<script>
      {report_js(origin)}
      (async () => {{
        const answers = [];
        for (let burst = 0; burst < {BURSTS}; burst++) {{
          const sent = Array.from({{length: {CALLS}}}, (_, i) => brivantDesktop.invoke('plugin:notification|notify',
              {{options: {{title: `Burst ${{burst}} #${{i}}`, body: 'Každa stiže'}}}}).then((v) => v, (e) => String(e)));
          answers.push(...await Promise.all(sent));
        }}
        await report('answers', answers.filter((answer) => answer !== null));
      }})();
    </script>""", "burst"))
    monitor = NotifyMonitor(session)
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))

    assert origin.wait_report("answers", 120) == []  # every call answered null
    total = BURSTS * CALLS
    try:
        session.wait_until(lambda: dunst_count(session, "waiting") >= total, 120, f"dunst to hold {total} notifications")
    except TimeoutError:
        raise AssertionError(f"dunst holds {dunst_count(session, 'waiting')} waiting, "
                             f"{dunst_count(session, 'displayed')} displayed, {dunst_count(session, 'history')} closed; "
                             f"{len(monitor.calls())} Notify calls on the bus") from None
    sent = [call.summary for call in monitor.wait_calls(session, total, 60)]
    expected = {f"Burst {burst} #{i}" for burst in range(BURSTS) for i in range(CALLS)}
    assert len(sent) == total and set(sent) == expected, (len(sent), sorted(expected - set(sent))[:10])
    assert dunst_count(session, "waiting") == total, dunst_count(session, "waiting")
    assert shell.running(), shell.tail()
