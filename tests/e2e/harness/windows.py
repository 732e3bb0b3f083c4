"""Finding a session's windows and where they are: X windows through xdotool and xwininfo, Wayland toplevels through
weston's scene graph."""

from __future__ import annotations

import re
from dataclasses import dataclass

@dataclass(frozen=True)
class Geometry:
    """A window's position on the screen and its size: on X11 the X window itself (no window manager's frame); on
    Wayland the toplevel's opaque area as the compositor has it, title bar included (GTK draws that one itself),
    its shadow left out."""

    x: int
    y: int
    width: int
    height: int


@dataclass(frozen=True)
class WaylandWindow:
    """A toplevel on weston's screen, as its scene graph describes it."""

    view: int  # the compositor's view, unique while the window is on screen
    pid: int
    title: str
    app_id: str
    geometry: Geometry


# "View 0 (role xdg_toplevel, PID 42, surface ID 7, top-level window 'Brivant' of app.id, 0x5636...):" and its
# "opaque: (x1, y1) -> (x2, y2)" line (the window without its shadow); weston 10's debug scene-graph stream.
_VIEW = re.compile(r"^\s*View \d+ \(role xdg_toplevel, PID (\d+), surface ID \d+, top-level window '(.*)' of (.*),"
                   r" 0x([0-9a-f]+)\):$")
_OPAQUE = re.compile(r"^\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]$")
_POSITION = re.compile(r"^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)$")


def parse_scene_graph(text: str) -> list[WaylandWindow]:
    """The toplevels in a dump of weston's scene graph, topmost first (a view without an opaque area: its whole
    extent)."""
    windows: list[WaylandWindow] = []
    current: dict | None = None

    def close() -> None:
        if current is not None and current.get("box") is not None:
            x1, y1, x2, y2 = current["box"]
            windows.append(WaylandWindow(current["view"], current["pid"], current["title"], current["app_id"],
                                         Geometry(x1, y1, x2 - x1, y2 - y1)))

    for line in text.splitlines():
        if view := _VIEW.match(line):
            close()
            current = {"pid": int(view.group(1)), "title": view.group(2), "app_id": view.group(3),
                       "view": int(view.group(4), 16), "box": None}
        elif current is not None and (box := _OPAQUE.match(line) or _POSITION.match(line)):
            if current["box"] is None or line.lstrip().startswith("[opaque"):
                current["box"] = tuple(int(v) for v in box.groups())
        elif line.strip().startswith("View ") or line.startswith(("Layer", "Output")):
            close()
            current = None
    close()
    return windows


class WindowLookup:
    """Session's window queries. Uses the session's `wayland`, `run`, `wait_until` and `_x_only`."""

    def wayland_windows(self) -> list[WaylandWindow]:
        """The toplevels weston shows, topmost first (Wayland sessions only)."""
        if not self.wayland:
            raise RuntimeError("wayland_windows() needs a Wayland session")
        return parse_scene_graph(self.run(["weston-debug", "scene-graph"], check=False).stdout)

    def _wayland_window(self, window: int) -> WaylandWindow:
        for found in self.wayland_windows():
            if found.view == window:
                return found
        raise LookupError(f"no window {window:#x} on weston's screen: {self.window_names()}")

    def find_window(self, name: str, timeout: float = 30, *, pid: int | None = None) -> int:
        """The id of a visible window whose title matches the regex `name` (optionally of process `pid`): an X
        window, or on Wayland the compositor's view of the toplevel."""
        if self.wayland:
            def search() -> int | None:
                for found in self.wayland_windows():
                    if re.search(name, found.title) and (pid is None or found.pid == pid):
                        return found.view
                return None
        else:
            argv = ["xdotool", "search", "--onlyvisible", "--name", name]
            if pid is not None:
                argv[2:2] = ["--all", "--pid", str(pid)]  # both conditions (xdotool's default is either)

            def search() -> int | None:
                found = self.run(argv, check=False).stdout.split()
                return int(found[0]) if found else None

        try:
            return self.wait_until(search, timeout, f"a window named /{name}/")
        except TimeoutError as error:
            raise TimeoutError(f"{error}; visible windows: {self.window_names()}") from None

    def window_names(self) -> list[str]:
        if self.wayland:
            return [found.title for found in self.wayland_windows()]
        ids = self.run(["xdotool", "search", "--onlyvisible", "--name", ""], check=False).stdout.split()
        return [self.run(["xdotool", "getwindowname", wid], check=False).stdout.strip() for wid in ids]

    def geometry(self, window: int) -> Geometry:
        """Position (relative to the root window) and size of the window itself, without any frame of a window
        manager; on Wayland the compositor's view of it (see Geometry)."""
        if self.wayland:
            return self._wayland_window(window).geometry
        info = self.run(["xwininfo", "-id", str(window)]).stdout

        def field(label: str) -> int:
            return int(re.search(rf"^\s*{label}:\s*(-?\d+)", info, re.MULTILINE).group(1))

        return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                        field("Height"))

    def window_property(self, window: int, name: str) -> str:
        """An X property of a window as xprop prints it (e.g. WM_NORMAL_HINTS, _GTK_FRAME_EXTENTS)."""
        self._x_only("window_property")
        return self.run(["xprop", "-id", str(window), name]).stdout
