"""A program started by a Session: its output captured line by line with arrival times, waits on its output and
its exit, and termination of its whole process group."""

from __future__ import annotations

import os
import re
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass


class ProcessExited(RuntimeError):
    """The process ended while a test was still waiting for it to print something."""


@dataclass(frozen=True)
class Line:
    text: str
    time: float  # time.monotonic() when the line was read


@dataclass(frozen=True)
class LineMatch:
    """A line that matched a wait: the line, its index in the stream, when it arrived, and the regex match."""

    line: Line
    index: int
    match: re.Match

    @property
    def text(self) -> str:
        return self.line.text

    @property
    def time(self) -> float:
        return self.line.time

    def group(self, *groups):
        return self.match.group(*groups)


class Process:
    """One launched program. Start it with Session.launch, not directly.

    stdout and stderr are read by two threads into lists of Line; `wait_stderr` blocks until a line matches (or the
    process is gone, or the time is up). The program runs in its own session and process group, so `terminate`
    reaches helpers it starts (WebKit's web and network processes) too.
    """

    def __init__(self, argv: list[str], env: dict[str, str], cwd: str | None, name: str, echo: bool,
                 pass_fds: tuple[int, ...] = ()) -> None:
        self.argv = argv
        self.name = name
        self._echo = echo
        self._cond = threading.Condition()
        self._stdout: list[Line] = []
        self._stderr: list[Line] = []
        self._open_streams = 2
        self.returncode: int | None = None
        self._exit_time = 0.0
        self.rusage = None  # resource.struct_rusage once the process has been reaped
        self.started = time.monotonic()
        self._popen = subprocess.Popen(
            argv, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
            start_new_session=True, pass_fds=pass_fds)
        self.pid = self._popen.pid
        self._threads = [
            threading.Thread(target=self._read, args=(self._popen.stdout, self._stdout), daemon=True),
            threading.Thread(target=self._read, args=(self._popen.stderr, self._stderr), daemon=True),
            threading.Thread(target=self._reap, daemon=True),
        ]
        for thread in self._threads:
            thread.start()

    # --- output -------------------------------------------------------------------------------------------------

    def _read(self, stream, lines: list[Line]) -> None:
        for raw in iter(stream.readline, b""):
            line = Line(raw.decode("utf-8", "replace").rstrip("\r\n"), time.monotonic())
            if self._echo:
                print(f"[{self.name}] {line.text}", file=sys.stderr, flush=True)
            with self._cond:
                lines.append(line)
                self._cond.notify_all()
        stream.close()
        with self._cond:
            self._open_streams -= 1
            self._cond.notify_all()

    @property
    def stderr_lines(self) -> list[str]:
        with self._cond:
            return [line.text for line in self._stderr]

    @property
    def stdout_lines(self) -> list[str]:
        with self._cond:
            return [line.text for line in self._stdout]

    def stderr_count(self) -> int:
        """How many stderr lines have arrived; pass it as `since` to wait only for later lines."""
        with self._cond:
            return len(self._stderr)

    def wait_stderr(self, pattern: str | re.Pattern, timeout: float = 30, *, since: int = 0) -> LineMatch:
        """The first stderr line at index >= since that `pattern` matches (re.search), waiting up to `timeout` s.

        Raises ProcessExited as soon as the process is gone without printing it, TimeoutError when time is up;
        both carry the end of the output.
        """
        return self._wait_line(self._stderr, "stderr", pattern, timeout, since)

    def wait_stdout(self, pattern: str | re.Pattern, timeout: float = 30, *, since: int = 0) -> LineMatch:
        """As wait_stderr, for standard output."""
        return self._wait_line(self._stdout, "stdout", pattern, timeout, since)

    def _wait_line(self, lines: list[Line], stream: str, pattern: str | re.Pattern, timeout: float, since: int
                   ) -> LineMatch:
        regex = re.compile(pattern) if isinstance(pattern, str) else pattern
        deadline = time.monotonic() + timeout
        index = since
        with self._cond:
            while True:
                while index < len(lines):
                    found = regex.search(lines[index].text)
                    if found:
                        return LineMatch(lines[index], index, found)
                    index += 1
                if self._gone():
                    raise ProcessExited(f"{self.name} exited with {self.returncode} before printing "
                                        f"/{regex.pattern}/ on {stream}\n{self.tail()}")
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    raise TimeoutError(f"{self.name}: no {stream} line matched /{regex.pattern}/ in {timeout} s\n"
                                       f"{self.tail()}")
                self._cond.wait(min(remaining, 0.25))

    def _gone(self) -> bool:
        # Exited and its output read to the end; helpers that inherited the pipe may keep it open after the
        # program itself has gone, so half a second after the exit counts as the end too.
        if self.returncode is None:
            return False
        return self._open_streams == 0 or time.monotonic() - self._exit_time > 0.5

    def tail(self, lines: int = 30) -> str:
        with self._cond:
            shown = self._stderr[-lines:]
        return "\n".join(f"  {self.name}: {line.text}" for line in shown) or f"  ({self.name} printed nothing)"

    # --- lifetime -----------------------------------------------------------------------------------------------

    def _reap(self) -> None:
        # os.wait4 instead of Popen.wait so the peak RSS of the program (ru_maxrss) is kept.
        _, status, rusage = os.wait4(self.pid, 0)
        with self._cond:
            self._exit_time = time.monotonic()
            self.returncode = os.waitstatus_to_exitcode(status)
            self._popen.returncode = self.returncode
            self.rusage = rusage
            self._cond.notify_all()

    @property
    def exit_time(self) -> float:
        """time.monotonic() when the program was reaped; 0 while it runs."""
        with self._cond:
            return self._exit_time if self.returncode is not None else 0.0

    def running(self) -> bool:
        with self._cond:
            return self.returncode is None

    def wait_exit(self, timeout: float = 30) -> int:
        """The exit status (negative: killed by that signal), waiting up to `timeout` s; TimeoutError otherwise."""
        with self._cond:
            if not self._cond.wait_for(lambda: self.returncode is not None, timeout):
                raise TimeoutError(f"{self.name} still running after {timeout} s\n{self.tail()}")
            # The reaper can see the exit before the readers have drained the pipes: wait for their end too, so
            # what the process wrote is all there, but not for long (a descendant may hold a pipe open).
            self._cond.wait_for(lambda: self._open_streams == 0, 10)
            return self.returncode

    def vm_hwm_kib(self) -> int:
        """Peak resident set size so far (VmHWM of /proc/<pid>/status), in KiB; the process must still run."""
        with open(f"/proc/{self.pid}/status", encoding="ascii") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        raise RuntimeError(f"{self.name}: no VmHWM in /proc/{self.pid}/status")

    def signal_group(self, signum: int) -> None:
        try:
            os.killpg(self.pid, signum)
        except ProcessLookupError:
            pass

    def terminate(self, timeout: float = 5) -> int:
        """SIGTERM to the process group, SIGKILL if the program is still there after `timeout` s; the exit status.

        Helpers left in the group after the program itself is gone get SIGKILL as well.
        """
        if self.running():
            self.signal_group(signal.SIGTERM)
            try:
                self.wait_exit(timeout)
            except TimeoutError:
                self.signal_group(signal.SIGKILL)
                self.wait_exit(timeout)
        self.signal_group(signal.SIGKILL)
        for thread in self._threads:
            thread.join(1)
        return self.returncode
