"""The window comes back as it was left. At close or quit the normal inner size and whether it was maximised or
full screen go into "window_state.json" in the application's configuration folder; the next start restores them
before the first frame (the page's first look at its size already has them). Never the position.

- X11 under openbox, one desktop and five starts in a row: resize, quit, start: the same size; maximise (a double
  click on openbox's title bar), quit, start: maximised, and unmaximising gives back the stored normal size; full
  screen (F11) likewise; a corrupt file: the configured start, and nothing said about it.
- Wayland (weston): the harness sends no input there, so the test writes the file itself, and the window comes
  back at its size, and maximised."""

import json
import re

from harness import Origin, Session, default_display_server
from shell import IDENTIFIER, launch, wait_loaded

INNER = (1440, 900)
# Each start's page reports under keys of its own (RUN): the origin keeps the latest value of every key.
PAGE = """<!doctype html><title>product</title><script src="/__harness.js"></script><script>
let resizes = 0;
harness.report("start-RUN", [innerWidth, innerHeight]);
addEventListener("resize", () => harness.report("resized-RUN", [++resizes, innerWidth, innerHeight]));
</script>"""
runs = 0


def state_file(session: Session):
    return session.config_home / IDENTIFIER / "window_state.json"


def start(origin: Origin, session: Session):
    """A new shell; returns it with the page's size as the page first saw it."""
    global runs
    runs += 1
    origin.route("/", PAGE.replace("RUN", str(runs)))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    return shell, tuple(origin.wait_report(f"start-{runs}", 60))


def resized(origin: Origin) -> list | None:
    """The page's last resize report in this run: [count, width, height]."""
    return origin.reports.get(f"resized-{runs}")


def page_size_becomes(origin: Origin, size: tuple[int, int], what: str) -> None:
    Session.wait_until(lambda: tuple((resized(origin) or [0, 0, 0])[1:]) == size, 15,
                       f"{what}: the page at {size}; it has {resized(origin)}")


def page_size_changes(origin: Origin, before: tuple[int, int], what: str) -> tuple[int, int]:
    return Session.wait_until(
        lambda: (s := tuple((resized(origin) or [0, *before])[1:])) != before and s, 15,
        f"{what}: the page's size to change from {before}")


def net_wm_state(session: Session, window: int) -> str:
    return session.window_property(window, "_NET_WM_STATE")


def toggle_maximised(session: Session, window: int) -> None:
    """A double click on openbox's title bar, as the user maximises and restores a window."""
    box = session.geometry(window)
    top = int(re.search(r"=\s*\d+,\s*\d+,\s*(\d+)", session.window_property(window, "_NET_FRAME_EXTENTS")).group(1))
    session.run(["xdotool", "mousemove", "--sync", str(box.x + box.width // 3), str(box.y - top // 2),
                 "click", "--repeat", "2", "--delay", "80", "1"])


def quit_shell(session: Session, shell, window: int) -> None:
    session.key("ctrl+q", window=window)
    assert shell.wait_exit(30) == 0


def stored(session: Session) -> dict:
    return json.loads(state_file(session).read_text())


def x11() -> None:
    with Origin() as origin, Session(window_manager=True) as session:

        # First start: as configured. Made smaller, then quit.
        shell, size = start(origin, session)
        assert size == INNER, size
        assert not state_file(session).exists()
        window = session.find_window("^Brivant$", pid=shell.pid)
        session.resize(window, 1200, 700)
        page_size_becomes(origin, (1200, 700), "resized")
        quit_shell(session, shell, window)
        assert stored(session) == {"width": 1200, "height": 700, "maximized": False, "fullscreen": False}, \
            stored(session)

        # Back at that size; maximised, then quit.
        shell, size = start(origin, session)
        assert size == (1200, 700), size
        window = session.find_window("^Brivant$", pid=shell.pid)
        assert "MAXIMIZED" not in net_wm_state(session, window)
        toggle_maximised(session, window)
        maximised = page_size_changes(origin, (1200, 700), "maximised")
        assert maximised[0] == 1920 and maximised[1] > 900, maximised
        session.wait_until(lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in net_wm_state(session, window), 10, "maximised")
        quit_shell(session, shell, window)
        assert stored(session) == {"width": 1200, "height": 700, "maximized": True, "fullscreen": False}, \
            stored(session)

        # Back maximised; unmaximising gives the stored normal size.
        shell, size = start(origin, session)
        assert size == maximised, (size, maximised)
        window = session.find_window("^Brivant$", pid=shell.pid)
        assert "_NET_WM_STATE_MAXIMIZED_VERT" in net_wm_state(session, window)
        toggle_maximised(session, window)
        page_size_becomes(origin, (1200, 700), "unmaximised")

        # Full screen, then quit.
        session.key("F11", window=window)
        page_size_becomes(origin, (1920, 1080), "full screen")
        quit_shell(session, shell, window)
        assert stored(session) == {"width": 1200, "height": 700, "maximized": False, "fullscreen": True}, \
            stored(session)

        # Back full screen; leaving it gives the stored normal size, which the close button keeps.
        shell, size = start(origin, session)
        assert size == (1920, 1080), size
        window = session.find_window("^Brivant$", pid=shell.pid)
        assert "_NET_WM_STATE_FULLSCREEN" in net_wm_state(session, window)
        session.key("F11", window=window)
        page_size_becomes(origin, (1200, 700), "out of full screen")
        session.key("ctrl+w", window=window)
        assert shell.wait_exit(30) == 0
        assert stored(session) == {"width": 1200, "height": 700, "maximized": False, "fullscreen": False}, \
            stored(session)

        # A corrupt file: the configured start, silently.
        state_file(session).write_text('{"width": 1200, "height": ')
        shell, size = start(origin, session)
        assert size == INNER, size
        window = session.find_window("^Brivant$", pid=shell.pid)
        assert "MAXIMIZED" not in net_wm_state(session, window) and "FULLSCREEN" not in net_wm_state(session, window)
        assert not [line for line in shell.stderr_lines if "window_state" in line], shell.stderr_lines
        quit_shell(session, shell, window)


def wayland() -> None:
    with Origin() as origin, Session(display_server="wayland") as session:
        state_file(session).parent.mkdir(parents=True)

        state_file(session).write_text(json.dumps({"width": 1100, "height": 700, "maximized": False,
                                                   "fullscreen": False}))
        shell, size = start(origin, session)
        assert size == (1100, 700), size
        window = session.find_window("^Brivant$", pid=shell.pid)
        frame = session.geometry(window)
        assert frame.width == 1100 and frame.height > 700, frame  # GTK's title bar above the page
        shell.terminate()

        state_file(session).write_text(json.dumps({"width": 1100, "height": 700, "maximized": True,
                                                   "fullscreen": False}))
        shell, size = start(origin, session)
        window = session.find_window("^Brivant$", pid=shell.pid)
        frame = session.wait_until(lambda: (g := session.geometry(window)).width == 1920 and g, 15,
                                   "the window maximised across the output")
        assert size[0] == 1920 and size[1] > 900, (size, frame)


if default_display_server() == "wayland":
    wayland()
else:
    x11()
