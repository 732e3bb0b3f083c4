"""Finding a session's windows and where they are: X windows through xdotool and xwininfo, Wayland toplevels through
weston's scene graph."""

from __future__ import annotations

import re
import time
from dataclasses import dataclass

@dataclass(frozen=True)
class Geometry:
    """A window's position on the screen and its size: on X11 the X window itself (no window manager's frame); on
    Wayland the toplevel's window geometry as its client gave it to the compositor, placed where the compositor
    shows the surface: title bar included (GTK draws that one itself), its shadow left out."""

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
    surface: int = 0  # the client's wl_surface id
    told: bool = False  # whether the geometry is the one the client set (else the compositor's opaque area)


@dataclass(frozen=True)
class ClientToplevel:
    """What a client told the compositor about one of its toplevels, from weston's protocol dump."""

    client: str  # the compositor's client object: one per connection
    pid: int | None  # said by weston from version 11 on, else None
    surface: int  # the wl_surface id the toplevel was made from
    title: str
    window: Geometry | None  # its window geometry within the surface (x, y: the width of the shadow), when set


# "View 0 (role xdg_toplevel, PID 42, surface ID 7, top-level window 'Brivant' of app.id, 0x5636...):" and its
# "opaque: (x1, y1) -> (x2, y2)" line (the window without its shadow); weston 10's debug scene-graph stream.
_VIEW = re.compile(r"^\s*View \d+ \(role xdg_toplevel, PID (\d+), surface ID (\d+), top-level window '(.*)' of (.*),"
                   r" 0x([0-9a-f]+)\):$")
_OPAQUE = re.compile(r"^\s*\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]$")
_POSITION = re.compile(r"^\s*position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)$")


# weston's "proto" debug stream, one request a line: "[date time][proto] client 0x5636... (PID 42) rq
# xdg_wm_base@15.get_xdg_surface(new id xdg_surface@22, wl_surface@19)" (weston 10 leaves out the PID). The lines
# PROTOCOL_LINES matches are those that say which surface became which toplevel, its title, its window geometry and
# its end.
PROTOCOL_LINES = r"\.(get_xdg_surface|get_toplevel|set_title|set_window_geometry)\(|xdg_surface@[0-9]+\.destroy\("
_REQUEST = re.compile(r"\[proto\] client (0x[0-9a-f]+)(?: \(PID (\d+)\))? rq (\w+)@(\d+)\.(\w+)\((.*)\)$")
_NEW_ID = re.compile(r"new id \w+@(\d+)")


def parse_protocol(lines: list[str]) -> list[ClientToplevel]:
    """The toplevels that requests in weston's protocol dump made and did not destroy, oldest first, with their
    latest title and window geometry."""
    surfaces: dict[tuple[str, int], dict] = {}  # (client, xdg_surface id) -> what is known of it
    toplevels: dict[tuple[str, int], dict] = {}  # (client, xdg_toplevel id) -> its xdg_surface's entry
    for line in lines:
        request = _REQUEST.search(line)
        if request is None:
            continue
        client, pid, interface, target, name, args = request.groups()
        key = (client, int(target))
        if name == "get_xdg_surface" and (new := _NEW_ID.search(args)):
            surfaces[(client, int(new.group(1)))] = {
                "client": client, "pid": int(pid) if pid else None, "surface": int(args.rsplit("@", 1)[1]),
                "title": "", "window": None, "toplevel": False}
        elif name == "destroy" and interface == "xdg_surface":
            surfaces.pop(key, None)
        elif name == "get_toplevel" and (entry := surfaces.get(key)) and (new := _NEW_ID.search(args)):
            entry["toplevel"] = True
            toplevels[(client, int(new.group(1)))] = entry
        elif name == "set_title" and (entry := toplevels.get(key)):
            entry["title"] = args[1:-1]
        elif name == "set_window_geometry" and (entry := surfaces.get(key)):
            entry["window"] = Geometry(*(int(v) for v in args.split(",")))
    return [ClientToplevel(e["client"], e["pid"], e["surface"], e["title"], e["window"])
            for e in surfaces.values() if e["toplevel"]]


def _told_geometry(toplevels: list[ClientToplevel], pid: int, surface: int, title: str,
                   extent: tuple[int, int, int, int]) -> Geometry | None:
    """The window geometry a scene graph's view shows, placed on the screen: that of the toplevel with its
    surface id, its client's PID (where weston says it), its title and a geometry that fits the surface; of several
    (weston 10: a client that ended without destroying its surface), the newest."""
    x1, y1, x2, y2 = extent
    found = [t.window for t in toplevels
             if t.surface == surface and t.pid in (pid, None) and t.title == title and t.window is not None
             and t.window.x >= 0 and t.window.y >= 0 and t.window.x + t.window.width <= x2 - x1
             and t.window.y + t.window.height <= y2 - y1]
    if not found:
        return None
    return Geometry(x1 + found[-1].x, y1 + found[-1].y, found[-1].width, found[-1].height)


def parse_scene_graph(text: str, toplevels: list[ClientToplevel] = ()) -> list[WaylandWindow]:
    """The toplevels in a dump of weston's scene graph, topmost first. A window's geometry is the window geometry
    its client set (`toplevels`, from the protocol dump) placed where the surface is; without one, its opaque area,
    or its whole extent when it has none. (GTK from 4.16 leaves the rows of its rounded top corners out of the
    opaque area: that is no window's geometry.)"""
    windows: list[WaylandWindow] = []
    current: dict | None = None

    def close() -> None:
        if current is not None and current.get("box") is not None:
            x1, y1, x2, y2 = current["box"]
            told = None
            if current["extent"] is not None:
                told = _told_geometry(toplevels, current["pid"], current["surface"], current["title"],
                                      current["extent"])
            windows.append(WaylandWindow(current["view"], current["pid"], current["title"], current["app_id"],
                                         told or Geometry(x1, y1, x2 - x1, y2 - y1), current["surface"],
                                         told is not None))

    for line in text.splitlines():
        if view := _VIEW.match(line):
            close()
            current = {"pid": int(view.group(1)), "surface": int(view.group(2)), "title": view.group(3),
                       "app_id": view.group(4), "view": int(view.group(5), 16), "box": None, "extent": None}
        elif current is not None and (box := _OPAQUE.match(line) or _POSITION.match(line)):
            if _POSITION.match(line):
                current["extent"] = tuple(int(v) for v in box.groups())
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
        scene = self.run(["weston-debug", "scene-graph"], check=False).stdout
        # A toplevel on screen has set its geometry before it showed: a line still on its way is waited for, briefly.
        for _ in range(20):
            windows = parse_scene_graph(scene, parse_protocol(self._protocol_dump.stdout_lines))
            if all(window.told for window in windows):
                break
            time.sleep(0.05)
        return windows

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
