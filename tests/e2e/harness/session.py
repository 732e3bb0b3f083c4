"""A private desktop for one test: temporary HOME and XDG folders, its own display server (Xvfb, or weston's headless
back end for Wayland), its own session bus, optionally a window manager; programs launched into it; window helpers;
and a teardown that leaves nothing running. Session is put together from one class per concern: DisplayServers
(displays.py: folders, display server, bus, window manager), WindowLookup (windows.py), XInput (x_input.py) and
Screenshots (screenshots.py); this file holds its lifetime and the programs it runs."""

from __future__ import annotations

import os
import shutil
import signal
import subprocess
import sys
import threading
import time
from collections.abc import Callable, Sequence
from pathlib import Path

from . import reaper
from .displays import DISPLAY_SERVERS, WAYLAND, X11, DisplayServers, default_display_server
from .process import Process
from .screenshots import Screenshots
from .windows import Geometry, WaylandWindow, WindowLookup, parse_protocol, parse_scene_graph
from .x_input import WaylandUnsupported, XInput

__all__ = ["DISPLAY_SERVERS", "WAYLAND", "X11", "Geometry", "Session", "WaylandUnsupported", "WaylandWindow",
           "default_display_server", "parse_protocol", "parse_scene_graph"]


class Session(DisplayServers, WindowLookup, XInput, Screenshots):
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
        self._protocol_dump: Process | None = None  # Wayland: weston's protocol dump, filtered (see _start_weston)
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
