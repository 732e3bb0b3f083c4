"""The window fits the screen it opens on. It asks for the configured inner size, 1440 x 900, where the whole window
fits the space the desktop offers a new window (the work area); on a smaller screen each side is reduced on its own
to what fits, title bar and frame counted, never below the minimum 1024 x 640.

- X11 under openbox (which draws the title bar and frame around the window) at 1920x1080, 1366x768 and 1280x720:
  the whole window, its frame with the title bar and close button included (_NET_FRAME_EXTENTS), is inside the
  screen and centred on it, and the page has the configured size where it fits, else exactly what the screen
  leaves beside the frame;
- Wayland (weston, which leaves the title bar to GTK) on a 1280x720 output: the window weston shows, title bar
  included, is no larger than the output, and the page is as wide as the output. Where it goes is weston's
  choice."""

import re

from harness import Origin, Session, default_display_server
from shell import launch, wait_loaded

INNER = (1440, 900)
PAGE = """<!doctype html><title>product</title><script src="/__harness.js"></script><script>
harness.report("start", [innerWidth, innerHeight]);
addEventListener("load", () => harness.report("loaded", [innerWidth, innerHeight]));
</script>"""


def frame_extents(session: Session, window: int) -> tuple[int, int, int, int]:
    """left, right, top, bottom of the window manager's frame."""
    text = session.window_property(window, "_NET_FRAME_EXTENTS")
    found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", text)
    assert found, text
    return tuple(int(v) for v in found.groups())


def x11(width: int, height: int) -> None:
    with Origin() as origin, Session(window_manager=True, screen=f"{width}x{height}x24") as session:
        origin.route("/", PAGE)
        shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        page = tuple(origin.wait_report("loaded", 60))
        window = session.find_window("^Brivant$", pid=shell.pid)
        left, right, top, bottom = frame_extents(session, window)
        assert top >= 10, ("openbox's title bar", left, right, top, bottom)
        expected = (min(INNER[0], width - left - right), min(INNER[1], height - top - bottom))
        assert page == expected, (width, height, page, expected, (left, right, top, bottom))
        # The whole window as openbox shows it, title bar and close button included.
        box = session.geometry(window)
        whole = (box.x - left, box.y - top, box.width + left + right, box.height + top + bottom)
        assert (box.width, box.height) == page, (box, page)
        assert whole[0] >= 0 and whole[1] >= 0, whole
        assert whole[0] + whole[2] <= width and whole[1] + whole[3] <= height, (whole, width, height)
        # Centred (openbox has no panels here: the work area is the screen).
        assert abs(whole[0] - (width - whole[2]) // 2) <= 1, (whole, width)
        assert abs(whole[1] - (height - whole[3]) // 2) <= 1, (whole, height)
        assert shell.returncode is None


def wayland(width: int, height: int) -> None:
    with Origin() as origin, Session(display_server="wayland", screen=f"{width}x{height}x24") as session:
        origin.route("/", PAGE)
        shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        page = tuple(origin.wait_report("loaded", 60))
        window = session.find_window("^Brivant$", pid=shell.pid)
        frame = session.geometry(window)
        # weston sends no bounds of its own: the window takes the output's size at most, and weston puts it where
        # it likes (beside its panel, in part beyond the output's edge).
        assert frame.width <= width and frame.height <= height, (frame, width, height)
        title_bar = frame.height - page[1]
        assert frame.width == page[0] == width and 20 <= title_bar <= 80, (frame, page)


if default_display_server() == "wayland":
    wayland(1280, 720)
else:
    for screen in ((1920, 1080), (1366, 768), (1280, 720)):
        x11(*screen)
