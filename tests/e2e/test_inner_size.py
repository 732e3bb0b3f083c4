"""The page gets the configured inner size, 1440 x 900 (innerWidth, innerHeight), whoever draws the title bar, and
can never be made smaller than 1024 x 640:

- X11 without a window manager (no title bar at all) and with openbox (the window manager draws it): the page's
  size at start, and after resizes towards sizes below the minimum, which the window manager holds at it;
- Wayland (weston, which leaves decorations to the client, so GTK draws the title bar inside the window), on an
  output of scale 1 and of scale 2 (the sizes are logical pixels): the page's size at start, the window on
  weston's screen (the page plus GTK's title bar, its title and application id), and the minimum the shell tells
  the compositor (xdg_toplevel.set_min_size, in the protocol record WAYLAND_DEBUG writes), which is the minimum
  inner size plus that title bar. What weston cannot show: a resize
  by the user. Its headless back end has no pointer to drag an edge with, and no Wayland protocol lets another
  program resize a window."""

import re

from harness import Origin, Session, default_display_server
from shell import IDENTIFIER, launch, wait_loaded

INNER = (1440, 900)
MINIMUM = (1024, 640)
PAGE = """<!doctype html><title>product</title><script src="/__harness.js"></script><script>
let resizes = 0;
const size = () => [innerWidth, innerHeight];
harness.report("start", size());
harness.report("ratio", devicePixelRatio);
addEventListener("load", () => harness.report("loaded", size()));
addEventListener("resize", () => harness.report("resized", [++resizes, ...size()]));
</script>"""


def page_size(origin: Origin) -> tuple[int, int]:
    assert origin.wait_report("start", 60) == list(INNER), origin.reports
    return tuple(origin.wait_report("loaded", 60))


def wait_resized(origin: Origin, count: int) -> tuple[int, int]:
    """The page's size after its `count`-th resize event (one window resize may send a few)."""
    def settled():
        reported = origin.reports.get("resized")
        return reported if reported and reported[0] >= count else None

    _, width, height = Session.wait_until(settled, 15, f"the page's resize event {count}")
    return width, height


def x11(window_manager: bool) -> None:
    with Origin() as origin, Session(window_manager=window_manager, display_server="x11") as session:
        origin.route("/", PAGE)
        shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        assert page_size(origin) == INNER, (window_manager, origin.reports)
        if not window_manager:
            return  # nothing but a window manager holds a window at its minimum size on X11
        window = session.find_window("^Brivant$", pid=shell.pid)
        events = 0
        for asked, least in [((800, 500), MINIMUM), ((1000, 700), (1024, 700)), ((1300, 600), (1300, 640))]:
            session.resize(window, *asked)
            events = origin.reports.get("resized", [0])[0] + 1
            width, height = wait_resized(origin, events)
            assert width >= least[0] and height >= least[1] and (width, height) != INNER, (asked, width, height)
            assert width >= MINIMUM[0] and height >= MINIMUM[1], (asked, width, height)
            session.resize(window, *INNER)
            Session.wait_until(lambda: tuple(origin.reports["resized"][1:]) == INNER, 15, "the page back at full size")


def wayland(scale: int) -> None:
    screen = f"{1920 * scale}x{1080 * scale}x24"
    with Origin() as origin, Session(display_server="wayland", screen=screen, scale=scale) as session:
        origin.route("/", PAGE)
        shell = launch(session, env={"WAYLAND_DEBUG": "1"})
        wait_loaded(shell, origin.url("/"))
        assert page_size(origin) == INNER, origin.reports
        assert origin.wait_report("ratio", 10) == scale, origin.reports
        window = session.find_window("^Brivant$", pid=shell.pid)
        # The title and the application id the compositor has for it (where it goes is the compositor's choice).
        (shown,) = [found for found in session.wayland_windows() if found.view == window]
        assert (shown.title, shown.app_id) == ("Brivant", IDENTIFIER), shown
        frame = session.geometry(window)
        title_bar = frame.height - INNER[1]
        assert frame.width == INNER[0] and 20 <= title_bar <= 80, (frame, "a title bar drawn by GTK")
        # The last minimum the shell gave the compositor (GTK sends it again whenever the window's size changes).
        # libwayland writes an object as "xdg_toplevel@23" up to 1.22 (Debian 12), "xdg_toplevel#23" from 1.23.
        minimums = [tuple(int(v) for v in m.groups()) for line in shell.stderr_lines
                    if (m := re.search(r"xdg_toplevel[@#]\d+\.set_min_size\((\d+), (\d+)\)", line))]
        assert minimums, "the shell never gave the compositor a minimum size"
        assert minimums[-1] == (MINIMUM[0], MINIMUM[1] + title_bar), (minimums, title_bar)
        assert not [line for line in shell.stderr_lines if "set_max_size(" in line and "set_max_size(0, 0)" not in line]


if default_display_server() == "wayland":
    for output_scale in (1, 2):  # sizes are logical pixels: on a scale-2 output the page still has 1440 x 900
        wayland(output_scale)
else:
    x11(window_manager=False)
    x11(window_manager=True)
