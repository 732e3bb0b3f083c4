"""brivant:// links end the sign-in: a second `brivant <link>` hands the link to the running shell and exits 0; the
window goes to /desktop-auth-return with the link's query (as the URL parsers leave it) and comes to the front with
the activation token the link's launcher passed. A minimised window is navigated and stays minimised. A first start
with a link loads the product origin and then the return page."""

import re

from harness import Origin, Session, config
from shell import TRACE, launch, trace_lines, wait_loaded

# (link or links, the query the return page must get)
CASES = [
    (["brivant://auth/callback?code=abc123&state=xyz"], "code=abc123&state=xyz"),
    (["brivant://auth/callback?code=abc123&state=xyz#fragment"], "code=abc123&state=xyz"),
    (["brivant://auth/callback"], ""),
    (["brivant://auth/callback?"], ""),
    (["brivant://auth/callback?token=a%2Fb%3D%3D&name=%C5%A1"], "token=a%2Fb%3D%3D&name=%C5%A1"),
    (["brivant://auth/callback?first=1", "brivant://auth/callback?second=2"], "first=1"),
    (["brivant://elsewhere/other/path?code=abc123&state=xyz"], "code=abc123&state=xyz"),
    (["brivant://auth/callback?name=O'Brien"], "name=O%27Brien"),
    # Only links of the application's scheme are sign-in returns: the first of them counts.
    (["https://evil.example/x?first=1", "brivant://auth?second=1"], "second=1"),
    (["BRIVANT://auth?upper=1"], "upper=1"),
]


def hand_over(session: Session, links: list[str], env: dict[str, str] | None = None) -> None:
    second = launch(session, links, env)
    assert second.wait_exit(60) == 0, second.tail()
    assert not [line for line in second.stderr_lines if line.startswith(TRACE + "window-created")], \
        "the second instance must not open a window"


def wait_return(origin: Origin, shell, query: str, since_requests: int, since_lines: int) -> None:
    request = origin.wait_request("/desktop-auth-return", 60, since=since_requests)
    assert request.query == query, (request.query, query)
    wait_loaded(shell, origin.url("/desktop-auth-return?" + query), since=since_lines)


def active_window(session: Session) -> int:
    return int(session.run(["xdotool", "getactivewindow"], check=False).stdout.strip() or 0)


def net_wm_state(session: Session, window: int) -> str:
    return session.window_property(window, "_NET_WM_STATE")


with Origin() as origin, Session(window_manager=True) as session:
    origin.route("/", "<!doctype html><style>body { background: #0f0 }</style><p>home</p>")
    origin.route("/desktop-auth-return", "<!doctype html><style>body { background: #00f }</style><p>back</p>")
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", pid=shell.pid)

    for links, query in CASES:
        since_requests, since_lines = len(origin.requests()), shell.stderr_count()
        hand_over(session, links)
        wait_return(origin, shell, query, since_requests, since_lines)
    # Only the first link of a request counted: the second one's query never arrived.
    assert not any(r.query == "second=2" for r in origin.requests("/desktop-auth-return"))

    # A request with links of other schemes only moves nothing; each dropped link is traced.
    since_requests, since_lines = len(origin.requests()), shell.stderr_count()
    hand_over(session, ["https://evil.example/x?steal=1", "file:///tmp/x?steal=2"])
    # (GIO takes a file: argument for a file and hands its URI over with the "?" escaped, or (GLib 2.84) with
    # the query left out.)
    shell.wait_stderr(r"^brivant-trace: deep-link-dropped file:///tmp/x((\?|%3F)steal=2)?$", 30, since=since_lines)
    dropped = [line for line in trace_lines(shell) if line.startswith("deep-link-dropped https://evil.example/x?steal")]
    assert dropped == ["deep-link-dropped https://evil.example/x?steal=1"], dropped
    assert not any("steal" in r.query for r in origin.requests("/desktop-auth-return"))

    # The same link twice navigates twice.
    since = len(origin.requests())
    for count in (1, 2):
        hand_over(session, ["brivant://auth/callback?again=1"])
        Session.wait_until(lambda: sum(r.query == "again=1" for r in origin.requests()[since:]) == count, 30,
                           f"navigation {count} for the same link")

    # A visible window behind another application's window comes to the front, with the launcher's token.
    other = session.launch("xmessage", ["-geometry", "1900x1060+0+0", "another application"])
    other_window = session.find_window("^xmessage$")  # the only one; xmessage does not give its process id
    session.focus(other_window)
    Session.wait_until(lambda: active_window(session) == other_window, 10, "the other window to be active")
    token = f"brivant-e2e-link-{other.pid}"
    since_requests, since_lines = len(origin.requests()), shell.stderr_count()
    hand_over(session, ["brivant://auth/callback?front=1"], {"DESKTOP_STARTUP_ID": token})
    wait_return(origin, shell, "front=1", since_requests, since_lines)
    Session.wait_until(lambda: active_window(session) == window, 10, "the shell's window to become active")
    stacking = session.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"]).stdout
    assert stacking.rstrip().endswith(hex(window)), (stacking, hex(window))
    leader = re.search(r"window id # (0x[0-9a-f]+)", session.window_property(window, "WM_CLIENT_LEADER")).group(1)
    startup_id = session.run(["xprop", "-id", leader, "_NET_STARTUP_ID"]).stdout
    assert f'"{token}"' in startup_id, startup_id
    other.terminate()

    # A minimised window is navigated but stays minimised, and is not activated.
    session.run(["xdotool", "windowminimize", "--sync", str(window)])
    Session.wait_until(lambda: "_NET_WM_STATE_HIDDEN" in net_wm_state(session, window), 10, "the window minimised")
    since_requests, since_lines = len(origin.requests()), shell.stderr_count()
    hand_over(session, ["brivant://auth/callback?minimised=1"])
    wait_return(origin, shell, "minimised=1", since_requests, since_lines)
    assert "_NET_WM_STATE_HIDDEN" in net_wm_state(session, window), net_wm_state(session, window)
    assert active_window(session) != window
    assert shell.running()

# A first start with a link: the window opens on the product origin, then goes to the return page.
with Origin() as origin, Session() as session:
    origin.route("/", "<!doctype html><p>home</p>")
    origin.route("/desktop-auth-return", "<!doctype html><p>back</p>")
    shell = launch(session, ["brivant://auth/callback?cold=1&state=s"])
    wait_return(origin, shell, "cold=1&state=s", 0, 0)
    asked = [line for line in trace_lines(shell) if line.startswith("navigation ")]
    assert asked.index(f"navigation {origin.url('/')}") < \
        asked.index(f"navigation {origin.url('/desktop-auth-return?cold=1&state=s')}"), asked
    assert session.find_window("^Brivant$", pid=shell.pid)
    assert config.product_origin() in origin.url("/")
