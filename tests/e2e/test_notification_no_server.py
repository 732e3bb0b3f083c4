"""Notifications when the desktop cannot show them: with no notification server on the bus, and with one that never
answers (dunst stopped), notify still answers null at once, later calls are answered, and the shell lives on. When
the stopped server resumes, it shows what it was sent."""

import os
import signal

from bridge_pages import page, report_js
from desktop_notifications import configure_dunst, start_bare_bus, wait_displayed
from harness import Origin, Session
from shell import launch, wait_loaded

with Origin() as origin, Session() as session:
    configure_dunst(session)
    loads = []

    def product_page(_request):
        # Each load reports under its own number, so the two runs below are told apart.
        loads.append(1)
        key = f"run{len(loads)}"
        return page(f"""<script>
          {report_js(origin)}
          (async () => {{
            const answers = [];
            for (let i = 0; i < 3; i++) {{
              answers.push(await brivantDesktop.invoke('plugin:notification|notify',
                                                       {{options: {{title: 'Unseen ' + i, body: '{key}'}}}}));
            }}
            answers.push(await brivantDesktop.invoke('plugin:notification|is_permission_granted'));
            new Notification('Unseen shim', {{body: '{key}'}});
            answers.push(await Notification.requestPermission());
            await report('{key}', answers);
          }})();
        </script>""", "Brivant").encode()

    origin.route("/", product_page)
    expected = [None, None, None, True, "granted"]

    # 1. A bus where nothing provides notifications, and nothing can be started to.
    address = start_bare_bus(session)
    shell = launch(session, env={"DBUS_SESSION_BUS_ADDRESS": address})
    wait_loaded(shell, origin.url("/"))
    assert origin.wait_report("run1", 15) == expected
    assert shell.running(), shell.tail()
    shell.terminate()

    # 2. A server that has the name but never answers: dunst, stopped.
    dunst = session.launch("dunst")
    session.wait_until(lambda: session.run(["dunstctl", "is-paused"], check=False).returncode == 0, 20,
                       "dunst to serve the bus")
    os.kill(dunst.pid, signal.SIGSTOP)
    try:
        shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        # Well inside the bus's 25 s call timeout: nothing waited for the silent server.
        assert origin.wait_report("run2", 15) == expected
        assert shell.running(), shell.tail()
    finally:
        os.kill(dunst.pid, signal.SIGCONT)
    # What was sent while it was stopped reaches it once it runs again.
    wait_displayed(session, 4, 30)
