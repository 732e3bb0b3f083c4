"""Every navigation the webview reports is put to the plugins' navigation hooks before it happens: the main
frame's, a cross-origin iframe's, a nested iframe's, and a new-window request from a link. None of them is the sign-in
page, so the shell's hooks let each through: the frames load (a new-window request never makes a second webview)."""

from harness import Origin, Session
from shell import launch, trace_lines, wait_loaded

with Origin() as origin, Session() as session:
    frame = origin.url("/frame", host="other.localhost")
    nested = origin.url("/nested", host="sub.brivant.localhost")
    popup = origin.url("/popup")
    origin.route("/", f'<!doctype html><style>a {{ display: block; height: 600px; background: #0f0 }}</style>'
                      f'<iframe src="{frame}"></iframe><a href="{popup}" target="_blank">new window</a>')
    origin.route("/frame", f'<!doctype html><iframe src="{nested}"></iframe>')
    origin.route("/nested", '<!doctype html><p>nested</p>')
    origin.route("/popup", '<!doctype html><p>popup</p>')
    shell = launch(session, tls_hosts="other.localhost,sub.brivant.localhost")
    wait_loaded(shell, origin.url("/"))
    origin.wait_request("/nested", 30)
    # A click on a target=_blank link asks for a new window (scripts may not open one without a click).
    window = session.find_window("^Brivant$", pid=shell.pid)
    geometry = session.geometry(window)
    session.wait_colour(window, 200, 400, (0, 255, 0), 30)
    session.click(geometry.x + 200, geometry.y + 400)

    shell.wait_stderr(r"^brivant-trace: navigation new-window ", 30)
    asked = [line for line in trace_lines(shell) if line.startswith("navigation")]
    for expected in (f"navigation {origin.url('/')}", f"navigation {frame}", f"navigation {nested}",
                     f"navigation new-window {popup}"):
        assert expected in asked, (expected, asked)
    # Each was asked before its request reached the origin (the frames' loads happened, so the hooks agreed).
    assert [r.path for r in origin.requests()][:3] == ["/", "/frame", "/nested"], [r.path for r in origin.requests()]
