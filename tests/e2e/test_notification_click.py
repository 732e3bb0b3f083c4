"""Clicking a notification brings the shell's window to the front, from behind another window, without navigating:
dunst's default action on a notification the page showed (with a window manager, whose focus-stealing prevention
must let it through).

On Wayland (weston) the click is handled the same way, without navigating and without ending the shell, but the
window's coming forward cannot be seen there: weston 10 implements no xdg-activation (the protocol through which
GTK hands the compositor the notification server's token), so it leaves every window where it is."""

from bridge_pages import page, report_js
from desktop_notifications import configure_dunst, wait_displayed
from gates import Gates, wait_gate
from harness import Origin, Session
from shell import TRACE, launch, trace_lines, wait_loaded


def active_window(session: Session) -> int:
    text = session.run(["xprop", "-root", "_NET_ACTIVE_WINDOW"]).stdout
    return int(text.rsplit(" ", 1)[-1], 16) if "#" in text else 0


with Origin() as origin, Session(window_manager=True) as session:
    configure_dunst(session)
    gates = Gates(origin, "notify")
    origin.route("/", page(f"""<script>
      {report_js(origin)}
      (async () => {{
        await {wait_gate("notify")};
        new Notification('Back to Brivant', {{body: 'Click me'}});
        await report('sent', true);
      }})();
    </script>""", "Brivant"))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", 30, pid=shell.pid)

    if not session.wayland:
        # Another window in front, holding the focus.
        other = session.launch("xmessage", ["-geometry", "1920x1080+0+0", "In front of the shell"])
        cover = session.find_window("^xmessage$", 30)  # the only one; xmessage does not give its process id
        session.focus(cover)
        session.wait_until(lambda: active_window(session) == cover, 10, "the other window to be active")

    gates.open("notify")
    assert origin.wait_report("sent", 30) is True
    wait_displayed(session, 1)
    navigations_before = [line for line in trace_lines(shell) if line.startswith("navigation")]
    session.run(["dunstctl", "action", "0"])
    shell.wait_stderr(rf"^{TRACE}window-present main( |$)", 15)

    if session.wayland:
        assert session.find_window("^Brivant$", 1, pid=shell.pid) == window, session.window_names()
    else:
        session.wait_until(lambda: active_window(session) == window, 15,
                           "the shell's window to become the active one")
        stacking = session.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
        order = [int(item, 16) for item in stacking.split("#", 1)[1].replace(",", " ").split()]
        assert order.index(window) > order.index(cover), f"the shell is not above the other window: {stacking}"
    navigations_after = [line for line in trace_lines(shell) if line.startswith("navigation")]
    assert navigations_after == navigations_before, navigations_after
    assert shell.running(), shell.tail()
