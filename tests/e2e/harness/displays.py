"""Starting a session's desktop: its temporary HOME and XDG folders, its display server (Xvfb, or weston's headless
back end for Wayland), its session bus and, on X11 when asked, its window manager."""

from __future__ import annotations

import os
import select
import socket
import tempfile
import time
from pathlib import Path

from .process import Process
from .windows import PROTOCOL_LINES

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


class DisplayServers:
    """Session's start-up steps, in the order __enter__ runs them. Uses the session's `env`, `_infrastructure`,
    `wait_until`, `_output` and `_quiet`."""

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
        # The requests that tell each toplevel's window geometry, read from the protocol dump from now on (the
        # scene graph has only the surface, shadow included, and its opaque area).
        self._protocol_dump = Process(
            ["sh", "-c", 'weston-debug proto | grep --line-buffered -E "$0"', PROTOCOL_LINES], self.env, None,
            "weston-debug proto", False)
        self._infrastructure.append(self._protocol_dump)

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
