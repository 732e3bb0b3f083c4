"""The harness proves itself with the bare WebKit window: the origin records what WebKit really sent, a page
reports back, and the window can be found, measured and photographed on the private display. As e2e.wayland.harness
the same on weston: the program gets Wayland and no X display at all, the compositor's scene shows its window, and
the X helpers say plainly that they cannot work there."""

import re

from harness import Geometry, Origin, Session, WaylandUnsupported, config
from harness.session import parse_protocol, parse_scene_graph

PURPLE = (0x5A, 0x4F, 0xE5)
PAGE = """<!doctype html><title>harness</title>
<style>html, body { margin: 0; height: 100%; background: #5A4FE5; }</style>
<link rel="stylesheet" href="/style.css?v=1">
<script src="/__harness.js"></script>
<script>harness.report("page", {ua: navigator.userAgent, title: document.title});</script>"""

# How weston 10 describes its scene: panels and backgrounds are no windows; a toplevel's geometry is its opaque
# area (the window without its shadow), or its whole extent when it has none.
SCENE = "\n".join([
    "Layer 3 (pos 0x80000000):",
    "\tView 0 (role (null), PID 18456, surface ID 15, panel for output headless, 0x563625475770):",
    "\t\tposition: (0, 0) -> (1920, 32)",
    "Layer 5 (pos 0x50000000):",
    "\tView 0 (role xdg_toplevel, PID 19058, surface ID 7, top-level window 'Brivant' of localhost.brivant.desktop,"
    " 0x563625485380):",
    "\t\tposition: (109, 100) -> (1577, 1029)",
    "\t\t[opaque: (123, 112) -> (1563, 1012)]",
    "\t\toutputs: 0 (headless) (primary)",
    "\tView 1 (role xdg_toplevel, PID 18860, surface ID 7, top-level window 'It's a title' of brivant,"
    " 0x56362547ee20):",
    "\t\tposition: (303, 64) -> (1771, 993)",
    "\t\t[not opaque]",
    "Layer 6 (pos 0x2):",
    "\tView 0 (role (null), PID 18456, surface ID 16, background for output headless, 0x563625475e60):",
    "\t\tposition: (0, 0) -> (1920, 1080)",
])
windows = parse_scene_graph(SCENE)
assert [(w.pid, w.title, w.app_id, w.view, w.geometry, w.told) for w in windows] == [
    (19058, "Brivant", "localhost.brivant.desktop", 0x563625485380, Geometry(123, 112, 1440, 900), False),
    (18860, "It's a title", "brivant", 0x56362547EE20, Geometry(303, 64, 1468, 929), False),
], windows

# What the clients told weston (its protocol dump, weston 14's lines with the PID and weston 10's without): a
# toplevel's window geometry is placed where its surface is. Both views are of a surface 7; clients that ended
# without destroying theirs, a destroyed one and a geometry that does not fit the surface take no part.
PROTOCOL = [f"[2026-12-18 03:25:59.065][proto] client {line}" for line in [
    "0x5a (PID 19058) rq xdg_wm_base@15.get_xdg_surface(new id xdg_surface@22, wl_surface@7)",
    "0x5a (PID 19058) rq xdg_surface@22.get_toplevel(new id xdg_toplevel@23)",
    '0x5a (PID 19058) rq xdg_toplevel@23.set_title("Brivant")',
    "0x5a (PID 19058) ev xdg_surface@22.configure(1)",
    "0x5a (PID 19058) rq xdg_surface@22.set_window_geometry(14, 12, 1440, 908)",
    "0x5b rq xdg_wm_base@12.get_xdg_surface(new id xdg_surface@16, wl_surface@7)",
    "0x5b rq xdg_surface@16.get_toplevel(new id xdg_toplevel@17)",
    "0x5b rq xdg_toplevel@17.set_title(\"It's a title\")",
    "0x5b rq xdg_surface@16.set_window_geometry(0, 0, 1468, 929)",
    "0x5c rq xdg_wm_base@12.get_xdg_surface(new id xdg_surface@16, wl_surface@7)",
    "0x5c rq xdg_surface@16.get_toplevel(new id xdg_toplevel@17)",
    "0x5c rq xdg_toplevel@17.set_title(\"It's a title\")",
    "0x5c rq xdg_surface@16.set_window_geometry(10, 8, 1400, 900)",
    "0x5d rq xdg_wm_base@12.get_xdg_surface(new id xdg_surface@16, wl_surface@7)",
    "0x5d rq xdg_surface@16.get_toplevel(new id xdg_toplevel@17)",
    "0x5d rq xdg_toplevel@17.set_title(\"It's a title\")",
    "0x5d rq xdg_surface@16.set_window_geometry(0, 0, 2000, 2000)",
    "0x5e rq xdg_wm_base@12.get_xdg_surface(new id xdg_surface@30, wl_surface@7)",
    "0x5e rq xdg_surface@30.get_toplevel(new id xdg_toplevel@31)",
    "0x5e rq xdg_toplevel@31.set_title(\"It's a title\")",
    "0x5e rq xdg_surface@30.set_window_geometry(1, 1, 10, 10)",
    "0x5e rq xdg_toplevel@31.destroy()",
    "0x5e rq xdg_surface@30.destroy()",
]]
told = parse_scene_graph(SCENE, parse_protocol(PROTOCOL))
assert [(w.title, w.geometry, w.told) for w in told] == [
    ("Brivant", Geometry(123, 112, 1440, 908), True),
    ("It's a title", Geometry(313, 72, 1400, 900), True),
], told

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
