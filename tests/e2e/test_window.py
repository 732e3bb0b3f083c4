"""The main window: title "Brivant", 1440 x 900 inside, centred on the screen, the application id of the
identifier, the program's icon once the first page has loaded (or a few seconds on); under a window manager it
cannot be made smaller than 1024 x 640 and has no maximum."""

import time

from harness import Origin, Session
from shell import IDENTIFIER, launch, trace_lines, wait_loaded

with Origin() as origin:
    origin.route("/", "<!doctype html><title>product</title><p>product")

    # No window manager: the X window is exactly where and as large as the shell made it.
    with Session() as session:
        shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        window = session.find_window("^Brivant$", pid=shell.pid)
        geometry = session.geometry(window)
        screen_width, screen_height = session.screen_size
        assert (geometry.width, geometry.height) == (1440, 900), geometry
        assert (geometry.x, geometry.y) == ((screen_width - 1440) // 2, (screen_height - 900) // 2), geometry
        assert f'"{IDENTIFIER}"' in session.window_property(window, "_GTK_APPLICATION_ID")
        # The icon the window switcher shows comes from the icons the program carries; it is set once the first
        # page has loaded, so it never holds back the window or the page.
        session.wait_until(lambda: "Icon (32 x 32):" in session.window_property(window, "_NET_WM_ICON"), 10,
                           "the window's icon")
        hints = session.window_property(window, "WM_NORMAL_HINTS")
        assert "program specified minimum size: 1024 by 640" in hints, hints
        assert "maximum size" not in hints, hints

    # With a window manager, which enforces the size hints as any desktop does.
    with Session(window_manager=True) as session:
        shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        window = session.find_window("^Brivant$", pid=shell.pid)
        for asked, least in [((800, 500), (1024, 640)), ((1000, 700), (1024, 700)), ((1300, 600), (1300, 640))]:
            session.resize(window, *asked)
            size = session.wait_until(
                lambda: (g := session.geometry(window)) and (g.width, g.height) != (1440, 900) and g, 10,
                f"a resize towards {asked}")
            assert size.width >= least[0] and size.height >= least[1], (asked, size)
            session.resize(window, 1440, 900)
            session.wait_until(lambda: (session.geometry(window).width, session.geometry(window).height)
                               == (1440, 900), 10, "the window back at 1440 x 900")
        session.resize(window, 1900, 1000)
        session.wait_until(lambda: (session.geometry(window).width, session.geometry(window).height)
                           == (1900, 1000), 10, "the window at 1900 x 1000 (no maximum size)")

# A first page that is slow to come does not keep the icon back for long: it comes a few seconds on regardless.
with Origin() as origin:
    def slow_page(_request):
        time.sleep(8)
        return "<!doctype html><title>product</title><p>slow"

    origin.route("/", slow_page)
    with Session() as session:
        shell = launch(session)
        window = session.find_window("^Brivant$", pid=shell.pid)
        session.wait_until(lambda: "Icon (32 x 32):" in session.window_property(window, "_NET_WM_ICON"), 7,
                           "the window's icon while the page loads")
        assert not [line for line in trace_lines(shell) if line.startswith("load-finished")], trace_lines(shell)
        wait_loaded(shell, origin.url("/"))
