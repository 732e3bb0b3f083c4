"""A private desktop for one test: temporary HOME and XDG folders, its own display server (Xvfb, or weston's headless
back end for Wayland), its own session bus, optionally a window manager; programs launched into it; window helpers;
and a teardown that leaves nothing running."""

from __future__ import annotations

import os
import re
import select
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
from collections.abc import Callable, Sequence
from dataclasses import dataclass
from pathlib import Path

from . import reaper
from .image import Image
from .process import Process

# Host settings a test must not inherit: they would point the program at the developer's own desktop.
_HOST_ONLY = ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY",
              "SESSION_MANAGER", "DESKTOP_SESSION", "GNOME_SETUP_DISPLAY", "AT_SPI_BUS_ADDRESS", "HOME")
_KEPT_XDG = ("XDG_DATA_DIRS", "XDG_CONFIG_DIRS")

X11 = "x11"
WAYLAND = "wayland"
DISPLAY_SERVERS = (X11, WAYLAND)


def default_display_server() -> str:
    """The display server of a session that does not choose one: BRIVANT_E2E_DISPLAY ("x11" when unset), which
    tests/e2e/CMakeLists.txt sets to "wayland" for the e2e.wayland.* registrations."""
    chosen = os.environ.get("BRIVANT_E2E_DISPLAY", "") or X11
    if chosen not in DISPLAY_SERVERS:
        raise ValueError(f"BRIVANT_E2E_DISPLAY={chosen!r}: expected one of {', '.join(DISPLAY_SERVERS)}")
    return chosen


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


class WaylandUnsupported(RuntimeError):
    """An X helper was called in a Wayland session: the compositor offers no way to do it from outside."""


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


class Session:
    """Context manager giving a test its own desktop:

        with Session() as session:
            shell = session.launch(config.shell_bin(), env_extra={"BRIVANT_TEST_TRACE": "1"})
            shell.wait_stderr(r"brivant-trace: load-finished ", 60)
            window = session.find_window("^Brivant$")

    - `home`, `config_home`, `data_home`, `cache_home`, `state_home`, `runtime_dir` and `downloads` are fresh
      folders under a temporary directory (user-dirs.dirs names `downloads` as the Downloads folder);
    - the display server `display_server` ("x11" or "wayland"; default_display_server() when not given):
      x11: Xvfb with one `screen` (default 1920x1080x24) on the first free display number;
      wayland: weston's headless back end with one output of the screen's size (in device pixels) and `scale`
      (x11: GDK_SCALE), its socket in `runtime_dir`
      (mode 0700), the debug protocol on so that weston-debug and weston-screenshooter can look at it;
    - a private session bus (dbus-daemon); D-Bus-activatable services such as dunst start on it on demand and get
      this session's display and HOME (on Wayland also a side Xvfb of their own: dunst cannot draw on weston);
    - `env`: the environment every launched program gets (NO_AT_BRIDGE=1, the folders above; DISPLAY and
      GDK_BACKEND=x11, or WAYLAND_DISPLAY and GDK_BACKEND=wayland without any DISPLAY, so that nothing falls back
      to X unseen).

    On Wayland the compositor always manages the windows (it places them, its configure events carry their size)
    and window_manager is ignored. find_window, geometry, screenshot and wait_colour read what weston shows
    (wayland_windows()); the X-only helpers (window_property, resize, move, focus, key, type, click) raise
    WaylandUnsupported there.

    window_manager=True also runs openbox (X11). Without a window manager nothing enforces a window's size hints (an
    `xdotool windowsize` below the minimum size simply happens), nothing places or decorates windows, and
    keyboard focus only follows `key`/`type` explicitly. Use one when the test is about what a real desktop would
    do with the window: minimum/maximum size, placement by the desktop, activation, decorations.

    BRIVANT_E2E_VERBOSE=1 echoes every launched program's output live; BRIVANT_E2E_KEEP=1 keeps the temporary
    folder (its path is printed). When the `with` block fails, the end of each program's stderr is printed.
    """

    def __init__(self, *, window_manager: bool = False, screen: str = "1920x1080x24",
                 display_server: str | None = None, scale: int = 1) -> None:
        self.display_server = display_server or default_display_server()
        if self.display_server not in DISPLAY_SERVERS:
            raise ValueError(f"display_server={self.display_server!r}: expected one of {', '.join(DISPLAY_SERVERS)}")
        self.window_manager = window_manager and self.display_server == X11
        self.scale = scale
        self.screen = screen
        width, height, _ = (int(part) for part in screen.split("x"))
        self.screen_size = (width, height)
        self.display = ""  # the X display (":N"), or the Wayland socket's name
        self.services_display = ""  # Wayland: the X display only the bus's services (dunst) draw on
        self.bus_address = ""
        self.env: dict[str, str] = {}
        self._processes: list[Process] = []
        self._infrastructure: list[Process] = []
        self._before: set[int] = set()
        self._old_handlers: dict[int, object] = {}
        self._shots = 0
        self._keycodes: dict[str, int] = {}  # non-ASCII characters given a spare keycode by type()
        self._echo = os.environ.get("BRIVANT_E2E_VERBOSE") == "1"
        self.dir = Path()

    # --- lifetime -----------------------------------------------------------------------------------------------

    def __enter__(self) -> Session:
        self._catch_termination()
        reaper.become_subreaper()
        self._before = reaper.descendants()
        try:
            self._make_home()
            self._start_display()
            if self.wayland:
                # The X display stays the services' own (see _start_bus); programs get Wayland alone.
                self.services_display = self.env.pop("DISPLAY")
                self._start_weston()
            self._start_bus()
            if self.window_manager:
                self._start_window_manager()
        except BaseException:
            self._teardown()
            raise
        return self

    def __exit__(self, exc_type, exc, tb) -> None:
        if exc_type is not None:
            for process in self._processes:
                print(f"--- end of {process.name} stderr (exit {process.returncode}):\n{process.tail(40)}",
                      file=sys.stderr)
        self._teardown()

    @property
    def wayland(self) -> bool:
        return self.display_server == WAYLAND

    def _catch_termination(self) -> None:
        # ctest's timeout and Ctrl+C end the test with a signal: turn it into an exception so teardown runs.
        if threading.current_thread() is not threading.main_thread():
            return

        def stop(signum, _frame):
            raise SystemExit(128 + signum)

        for signum in (signal.SIGTERM, signal.SIGHUP):
            self._old_handlers[signum] = signal.signal(signum, stop)

    def _teardown(self) -> None:
        # Best effort to the end: a signal or a stubborn process must not leave the rest running.
        for signum in self._old_handlers:
            signal.signal(signum, signal.SIG_IGN)
        for process in [*reversed(self._processes), *reversed(self._infrastructure)]:
            try:
                process.terminate()
            except Exception as error:  # noqa: BLE001 - reported, and the sweep below still ends it
                print(f"e2e: could not stop {process.name}: {error}", file=sys.stderr)
        reaper.end_processes(reaper.descendants() - self._before)
        for signum, handler in self._old_handlers.items():
            signal.signal(signum, handler)
        self._old_handlers.clear()
        if self.dir != Path():
            if os.environ.get("BRIVANT_E2E_KEEP") == "1":
                print(f"e2e: kept {self.dir}", file=sys.stderr)
            else:
                shutil.rmtree(self.dir, ignore_errors=True)

    def _make_home(self) -> None:
        self.dir = Path(tempfile.mkdtemp(prefix="brivant-e2e-"))
        self.home = self.dir / "home"
        self.config_home = self.home / ".config"
        self.data_home = self.home / ".local" / "share"
        self.cache_home = self.home / ".cache"
        self.state_home = self.home / ".local" / "state"
        self.downloads = self.home / "Downloads"
        self.runtime_dir = self.dir / "runtime"
        for folder in (self.config_home, self.data_home, self.cache_home, self.state_home, self.downloads,
                       self.home / "Desktop"):
            folder.mkdir(parents=True)
        self.runtime_dir.mkdir(mode=0o700)
        (self.config_home / "user-dirs.dirs").write_text(
            'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n')

        env = {k: v for k, v in os.environ.items()
               if k not in _HOST_ONLY and (not k.startswith("XDG_") or k in _KEPT_XDG)}
        env.update(HOME=str(self.home), XDG_CONFIG_HOME=str(self.config_home), XDG_DATA_HOME=str(self.data_home),
                   XDG_CACHE_HOME=str(self.cache_home), XDG_STATE_HOME=str(self.state_home),
                   XDG_RUNTIME_DIR=str(self.runtime_dir), NO_AT_BRIDGE="1", GDK_BACKEND=self.display_server)
        if "LANG" not in env and "LC_ALL" not in env:
            env["LANG"] = "C.UTF-8"
        if self.scale != 1 and self.display_server == X11:
            env["GDK_SCALE"] = str(self.scale)  # X has no scale of its own: GTK is told
        self.env = env

    def _start_display(self) -> None:
        # -displayfd: Xvfb takes the first free display number and writes it here once it accepts connections.
        read_end, write_end = os.pipe()
        try:
            xvfb = Process(["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen, "-nolisten", "tcp",
                            "-noreset"], self.env, None, "Xvfb", self._echo, pass_fds=(write_end,))
            self._infrastructure.append(xvfb)
            os.close(write_end)
            write_end = -1
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(deadline - time.monotonic(), 0))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise RuntimeError(f"Xvfb did not start\n{xvfb.tail()}")
                number += chunk
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.display = f":{int(number)}"
        self.env["DISPLAY"] = self.display
        self.wait_until(lambda: self._quiet(["xdpyinfo"]), 10, f"Xvfb on {self.display} to answer")

    def _start_weston(self) -> None:
        # The headless back end with the pixman renderer (so that the output can be photographed), no idle blanking,
        # no weston.ini of the machine, and the debug protocol for weston-debug and weston-screenshooter.
        width, height = self.screen_size
        self.display = "wayland-brivant-e2e"
        weston = Process(["weston", "--backend=headless-backend.so", f"--socket={self.display}", f"--width={width}",
                          f"--height={height}", f"--scale={self.scale}", "--use-pixman", "--idle-time=0",
                          "--no-config", "--debug"],
                         self.env, None, "weston", self._echo)
        self._infrastructure.append(weston)
        self.env["WAYLAND_DISPLAY"] = self.display
        socket_path = self.runtime_dir / self.display

        def accepts() -> bool:
            if not socket_path.exists():
                return False
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
                return probe.connect_ex(str(socket_path)) == 0

        try:
            self.wait_until(accepts, 20, f"weston to listen on {socket_path}")
            # The desktop shell's own client (background, panel) is up once its layer shows in the scene.
            self.wait_until(lambda: "background" in self._output(["weston-debug", "scene-graph"]), 20,
                            "weston's desktop shell")
        except TimeoutError as error:
            raise RuntimeError(f"{error}\n{weston.tail()}") from None

    def _start_bus(self) -> None:
        # Services the bus starts get this session's environment. In a Wayland session they also get the side X
        # display: dunst draws with wlr-layer-shell on Wayland, which weston does not offer, or else on X.
        env = dict(self.env)
        if self.services_display:
            env["DISPLAY"] = self.services_display
        bus = Process(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                       f"--address=unix:path={self.runtime_dir / 'bus'}"], env, None, "dbus-daemon",
                      self._echo)
        self._infrastructure.append(bus)
        self.bus_address = bus.wait_stdout(r"^unix:", 10).text
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address

    def _start_window_manager(self) -> None:
        wm = Process(["openbox", "--sm-disable"], self.env, None, "openbox", self._echo)
        self._infrastructure.append(wm)
        self.wait_until(lambda: "window id" in self._output(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]), 10,
                        "openbox to manage the screen")

    # --- programs -----------------------------------------------------------------------------------------------

    def launch(self, binary: str | os.PathLike, args: Sequence[str] = (),
               env_extra: dict[str, str | None] | None = None, cwd: str | os.PathLike | None = None) -> Process:
        """Starts a program in this session (env_extra entries set to None are removed from its environment)."""
        env = dict(self.env)
        for name, value in (env_extra or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        process = Process([str(binary), *args], env, str(cwd) if cwd else None, Path(binary).name, self._echo)
        self._processes.append(process)
        return process

    def run(self, argv: Sequence[str], timeout: float = 30, check: bool = True) -> subprocess.CompletedProcess:
        """Runs a short command in this session's environment (xdg-mime, gio, dunstctl, ...) and returns its
        captured output as text."""
        return subprocess.run(list(argv), env=self.env, capture_output=True, text=True, timeout=timeout,
                              check=check)

    def _output(self, argv: Sequence[str]) -> str:
        return self.run(argv, check=False).stdout

    def _quiet(self, argv: Sequence[str]) -> bool:
        return subprocess.run(list(argv), env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=10).returncode == 0

    @staticmethod
    def wait_until(condition: Callable[[], object], timeout: float, what: str, interval: float = 0.05):
        """Polls `condition` until it returns something true, and returns that; TimeoutError naming `what`."""
        deadline = time.monotonic() + timeout
        while True:
            result = condition()
            if result:
                return result
            if time.monotonic() >= deadline:
                raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
            time.sleep(interval)

    # --- X helpers ----------------------------------------------------------------------------------------------

    def _xdotool(self, *args: str) -> str:
        self._x_only("xdotool")
        return self.run(["xdotool", *args]).stdout

    def _x_only(self, what: str) -> None:
        if self.wayland:
            raise WaylandUnsupported(
                f"{what} needs X11, and this session runs Wayland (weston): a Wayland compositor lets no other "
                f"program move, size, focus or type into a window. Find out through the page (innerWidth, reports), "
                f"wayland_windows() or screenshot() instead, or run this part on X11 only")

    # --- Wayland ------------------------------------------------------------------------------------------------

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

    # --- windows ------------------------------------------------------------------------------------------------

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

    def resize(self, window: int, width: int, height: int) -> None:
        self._xdotool("windowsize", str(window), str(width), str(height))

    def move(self, window: int, x: int, y: int) -> None:
        self._xdotool("windowmove", str(window), str(x), str(y))

    def focus(self, window: int) -> None:
        if self.window_manager:
            self._xdotool("windowactivate", "--sync", str(window))
        else:
            self._xdotool("windowfocus", "--sync", str(window))

    def key(self, *keys: str, window: int | None = None) -> None:
        """Presses key combinations such as "ctrl+l" or "Return" (xdotool names) through the XTEST extension, so
        that GTK takes them as real input; `window` is focused first."""
        if window is not None:
            self.focus(window)
        self._xdotool("key", "--delay", "30", *keys)

    def type(self, text: str, window: int | None = None) -> None:
        """Types text, any Unicode included; `window` is focused first."""
        if window is not None:
            self.focus(window)
        self._map_characters(text)
        self._xdotool("type", "--delay", "12", "--", text)

    def _map_characters(self, text: str) -> None:
        # xdotool types a character missing from the keymap by remapping a spare key just for that keystroke, and
        # GTK often reads the key before it has seen the new mapping (characters go missing). So every such
        # character gets a spare keycode of its own first, and typing then uses ordinary keys.
        self._x_only("type")
        wanted = {ch for ch in text if not ch.isascii()} - set(self._keycodes)
        if not wanted:
            return
        keymap = self.run(["xmodmap", "-pke"]).stdout
        free = [int(code) for code in re.findall(r"^keycode\s+(\d+) =\s*$", keymap, re.MULTILINE)]
        reusable = [code for ch, code in self._keycodes.items() if ch not in text]
        if len(wanted) > len(free) + len(reusable):
            raise ValueError(f"too many distinct non-ASCII characters to type at once: {len(wanted)}")
        expressions = []
        for ch, code in zip(sorted(wanted), free + reusable):
            self._keycodes = {c: k for c, k in self._keycodes.items() if k != code}
            self._keycodes[ch] = code
            keysym = f"U{ord(ch):04X}"
            expressions += ["-e", f"keycode {code} = {keysym} {keysym}"]
        self.run(["xmodmap", *expressions])
        time.sleep(0.2)  # let clients take in the new keymap before the first key arrives

    def click(self, x: int, y: int, button: int = 1) -> None:
        """Clicks at a position on the screen (root window coordinates)."""
        self._xdotool("mousemove", "--sync", str(x), str(y), "click", str(button))

    def screenshot(self, path: str | os.PathLike | None = None, window: int | None = None) -> Path:
        """Saves the screen, or only `window`'s area of it, as an image (PNG unless `path` says otherwise)."""
        self._shots += 1
        target = Path(path) if path is not None else self.dir / f"screenshot-{self._shots}.png"
        crop: list[str] = []
        if window is not None:
            g = self.geometry(window)
            crop = ["-crop", f"{g.width}x{g.height}+{g.x}+{g.y}", "+repage"]
        if self.wayland:
            # weston-screenshooter writes the whole output into its working folder under a name of its own.
            folder = Path(tempfile.mkdtemp(prefix="shot-", dir=self.dir))
            subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, check=True, capture_output=True,
                           timeout=60)
            (shot,) = folder.glob("*.png")
            self.run(["convert", str(shot), *crop, str(target)], timeout=60)
            shutil.rmtree(folder, ignore_errors=True)
        else:
            self.run(["import", "-window", "root", *crop, str(target)], timeout=60)
        return target

    def wait_colour(self, window: int, x: int, y: int, colour: tuple[int, int, int], timeout: float = 15) -> Path:
        """Takes screenshots of `window` until its pixel (x, y) has `colour` (a load finishes before the page is
        painted); returns the screenshot that shows it."""
        seen: list[tuple[int, int, int]] = []

        def shows() -> Path | None:
            shot = self.screenshot(self.dir / "wait-colour.png", window)
            seen.append(Image.read(shot).pixel(x, y))
            return shot if seen[-1] == colour else None

        try:
            return self.wait_until(shows, timeout, f"colour {colour} at ({x}, {y})", interval=0.1)
        except TimeoutError as error:
            raise TimeoutError(f"{error}; last seen {seen[-1] if seen else None}") from None

    @staticmethod
    def read_image(path: str | os.PathLike) -> Image:
        return Image.read(path)

    @staticmethod
    def pixel(path: str | os.PathLike, x: int, y: int) -> tuple[int, int, int]:
        """The (r, g, b) colour of one pixel of an image file; use read_image for many pixels of one image."""
        return Image.read(path).pixel(x, y)
