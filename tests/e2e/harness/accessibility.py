"""Accessibility for a Session: a private accessibility bus as a desktop with a screen reader running has it, and a
screen reader's client on it (atspi_client.py, run with the system's Python and its python3-pyatspi)."""

from __future__ import annotations

import json
import re
import shutil
from pathlib import Path

from .process import Process
from .session import Session

# Where Debian puts the bus launcher (at-spi2-core); other systems keep it elsewhere.
_LAUNCHERS = ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher",
              "/usr/lib/at-spi2/at-spi-bus-launcher")
# The client needs the distribution's AT-SPI bindings, which only the system's Python has.
SYSTEM_PYTHON = "/usr/bin/python3"
CLIENT = Path(__file__).with_name("atspi_client.py")


def _launcher() -> str:
    for path in _LAUNCHERS:
        if Path(path).is_file():
            return path
    found = shutil.which("at-spi-bus-launcher")
    if found is None:
        raise RuntimeError("at-spi-bus-launcher not found (Debian: at-spi2-core)")
    return found


class AccessibilityBus:
    """at-spi-bus-launcher on the session's bus, its bus up at once, with org.a11y.Status IsEnabled and
    ScreenReaderEnabled set: toolkits started afterwards in the session expose their trees on it. Start it before
    the program under test."""

    def __init__(self, session: Session) -> None:
        self.session = session
        # Owns org.a11y.Bus before anything asks for it, so the bus never starts a second launcher by activation.
        self.process = session.launch(_launcher(), ["--launch-immediately"])
        session.wait_until(self._owned, 30, "at-spi-bus-launcher to own org.a11y.Bus")
        self.address = self._call("/org/a11y/bus", "org.a11y.Bus.GetAddress").strip("()',\n ")
        for setting in ("IsEnabled", "ScreenReaderEnabled"):
            self._call("/org/a11y/bus", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", setting, "<true>")
        for setting in ("IsEnabled", "ScreenReaderEnabled"):
            value = self._call("/org/a11y/bus", "org.freedesktop.DBus.Properties.Get", "org.a11y.Status", setting)
            if "true" not in value:
                raise RuntimeError(f"org.a11y.Status {setting} did not stay set: {value}")

    def _owned(self) -> bool:
        if not self.process.running():
            raise RuntimeError(f"at-spi-bus-launcher exited\n{self.process.tail()}")
        return "true" in self._call("/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus",
                                    dest="org.freedesktop.DBus")

    def _call(self, path: str, method: str, *args: str, dest: str = "org.a11y.Bus") -> str:
        return self.session.run(["gdbus", "call", "--session", "--dest", dest, "--object-path", path, "--method",
                                 method, *args]).stdout


class ClientFailed(RuntimeError):
    pass


class ScreenReaderRun:
    """One run of the client over a list of steps (see atspi_client.py): its results as they arrive."""

    def __init__(self, process: Process) -> None:
        self.process = process

    def results(self, timeout: float = 180) -> list[dict]:
        """Every step's result, once the client has finished; ClientFailed when a step failed."""
        self.process.wait_exit(timeout)
        results = [json.loads(line) for line in self.process.stdout_lines if line.startswith("{")]
        failed = [result for result in results if "error" in result]
        if failed or self.process.returncode != 0:
            raise ClientFailed(f"screen reader: {failed or self.process.returncode}\n{self.process.tail()}")
        return [result for result in results if not result.get("listening")]


class ScreenReader:
    """Reads applications of the session through its accessibility bus (an AccessibilityBus started first).

    Construct it before the application starts: like a screen reader that runs all along, it registers its event
    listeners at once (a sandboxed web process learns of listeners only when it starts, and otherwise sends no
    events of its page) and records every focus event from then on."""

    def __init__(self, session: Session) -> None:
        self.session = session
        self.listener = session.launch(SYSTEM_PYTHON, [str(CLIENT), "--listen"])
        self.listener.wait_stdout(r'^\{"listening": true\}$', 60)

    def focus_mark(self) -> int:
        """Where the focus events heard so far end: pass it to wait_focus to wait only for later ones."""
        return len(self.listener.stdout_lines)

    def wait_focus(self, role: str, name: str, since: int, timeout: float = 60) -> dict:
        """The first focus event after `since` on a node with this role and name: {"focus", "event", "pid"}."""
        wanted = json.dumps({"focus": {"role": role, "name": name}}, ensure_ascii=False)[:-1]
        try:
            return json.loads(self.listener.wait_stdout(rf"^{re.escape(wanted)}", timeout, since=since).text)
        except TimeoutError:
            heard = self.listener.stdout_lines[since:]
            raise TimeoutError(f"no focus event on {role} {name!r} in {timeout} s; heard: {heard}") from None

    def start(self, pid: int, steps: list[dict]) -> ScreenReaderRun:
        return ScreenReaderRun(self.session.launch(SYSTEM_PYTHON, [str(CLIENT), str(pid), json.dumps(steps)]))

    def run(self, pid: int, steps: list[dict], timeout: float = 180) -> list[dict]:
        """Runs the steps to the end; their results in order."""
        return self.start(pid, steps).results(timeout)


def format_tree(tree: dict, depth: int = 0) -> str:
    """A subtree from the client's "tree" step as indented lines: role 'name'."""
    lines = [f"{'  ' * depth}{tree['role']} {tree['name']!r}"]
    lines += [format_tree(child, depth + 1) for child in tree.get("children", [])]
    return "\n".join(lines)
