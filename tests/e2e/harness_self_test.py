"""The harness proves itself with the bare WebKit window: the origin records what WebKit really sent, a page
reports back, and the window can be found, measured and photographed on the private display. As e2e.wayland.harness
the same on weston: the program gets Wayland and no X display at all, the compositor's scene shows its window, and
the X helpers say plainly that they cannot work there."""

import re

from harness import Origin, Session, WaylandUnsupported, config

PURPLE = (0x5A, 0x4F, 0xE5)
PAGE = """<!doctype html><title>harness</title>
<style>html, body { margin: 0; height: 100%; background: #5A4FE5; }</style>
<link rel="stylesheet" href="/style.css?v=1">
<script src="/__harness.js"></script>
<script>harness.report("page", {ua: navigator.userAgent, title: document.title});</script>"""

with Origin() as origin, Session() as session:
    origin.route("/", PAGE)
    origin.route("/style.css", "body { color: white; }", "text/css")
    url = origin.url("/")
    bare = session.launch(config.bare_bin(), [url, config.tls_cert()])
    bare.wait_stderr(rf"^bare: load-finished {re.escape(url)}$", 60)

    first = origin.requests()[0]
    assert (first.method, first.path, first.hostname) == ("GET", "/", "brivant.localhost"), first
    assert "AppleWebKit" in first.user_agent, first.user_agent
    style = origin.wait_request("/style.css", 10)
    assert style.query == "v=1" and style.user_agent == first.user_agent, style
    report = origin.wait_report("page", 10)
    assert report == {"ua": first.user_agent, "title": "harness"}, report

    window = session.find_window("^Bare WebView$", pid=bare.pid)
    geometry = session.geometry(window)
    assert (geometry.width, geometry.height) == (1440, 900), geometry
    session.wait_colour(window, geometry.width // 2, geometry.height // 2, PURPLE)

    with open(f"/proc/{bare.pid}/environ", "rb") as environ:
        variables = dict(item.split(b"=", 1) for item in environ.read().split(b"\0") if b"=" in item)
    if session.wayland:
        assert b"DISPLAY" not in variables, "nothing may fall back to X in a Wayland session"
        assert variables[b"WAYLAND_DISPLAY"] == session.display.encode() and variables[b"GDK_BACKEND"] == b"wayland"
        (shown,) = [found for found in session.wayland_windows() if found.pid == bare.pid]
        assert (shown.title, shown.view, shown.geometry) == ("Bare WebView", window, geometry), shown
        for helper, args in [(session.resize, (window, 800, 600)), (session.key, ("Return",)),
                             (session.window_property, (window, "WM_NAME"))]:
            try:
                helper(*args)
            except WaylandUnsupported as error:
                assert "Wayland" in str(error), error
            else:
                raise AssertionError(f"{helper.__name__} did not refuse a Wayland session")
    else:
        assert variables[b"DISPLAY"] == session.display.encode() and variables[b"GDK_BACKEND"] == b"x11"
        assert b"WAYLAND_DISPLAY" not in variables

    assert bare.terminate() == 0, bare.tail()
