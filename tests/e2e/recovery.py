"""What the recovery tests share: the offline page's trace lines and address, and the shell's web processes."""

from __future__ import annotations

import os
import re
import signal
import time
from pathlib import Path

from shell import TRACE

OFFLINE_PAGE = "brivant-asset://localhost/offline.html"
PURPLE = (0x5A, 0x4F, 0xE5)


def wait_offline(shell, problem: str, timeout: float = 60, since: int = 0):
    """Waits until an offline page for `problem` that the shell opened after line `since` has loaded; returns the
    load's trace line. (A failed attempt also ends with a finished load of the page it leaves shown, so the load
    is matched by the address of the page the shell asked for, whose token is new each time.)"""
    asked = shell.wait_stderr(rf"^{TRACE}navigation ({re.escape(OFFLINE_PAGE)}\?problem={re.escape(problem)}(&\S*)?)$",
                              timeout, since=since)
    return shell.wait_stderr(rf"^{TRACE}load-finished {re.escape(asked.group(1))}$", timeout, since=asked.index)


def offline_loads(shell, since: int = 0) -> list[str]:
    return [line for line in shell.stderr_lines[since:] if line.startswith(f"{TRACE}load-finished {OFFLINE_PAGE}")]


def _children() -> dict[int, list[int]]:
    children: dict[int, list[int]] = {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue
        try:
            stat = (entry / "stat").read_text()
        except OSError:
            continue
        # The command name is in parentheses and may hold spaces; the parent pid is the second field after it.
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry.name))
    return children


def web_processes(shell_pid: int) -> list[int]:
    """The shell's WebKit web processes: its descendants (the sandbox may sit between) named WebKitWebProcess."""
    children = _children()
    found, queue = [], [shell_pid]
    while queue:
        for child in children.get(queue.pop(), []):
            queue.append(child)
            try:
                if Path(f"/proc/{child}/comm").read_text().strip().startswith("WebKitWebProces"):
                    found.append(child)
            except OSError:
                pass
    return found


def _age(pid: int) -> float:
    """Seconds since the process started (0 when it is gone)."""
    try:
        start_ticks = int(Path(f"/proc/{pid}/stat").read_text().rpartition(")")[2].split()[19])
        uptime = float(Path("/proc/uptime").read_text().split()[0])
    except (OSError, IndexError, ValueError):
        return 0.0
    return uptime - start_ticks / os.sysconf("SC_CLK_TCK")


# The engine's launcher aborts the whole application when a web process dies before it has told the launcher its
# PID (its start-up handshake, a few milliseconds, longer on a busy machine): a process is only killed once it has
# run this long, so the test kills running pages, not launches.
SETTLED = 1.0


def kill_web_processes(shell_pid: int, timeout: float = 30) -> list[int]:
    """Kills every web process of the shell with SIGKILL, as a crash or the out-of-memory killer would."""
    deadline = time.monotonic() + timeout
    while not (pids := web_processes(shell_pid)) or min(_age(pid) for pid in pids) < SETTLED:
        if time.monotonic() > deadline:
            raise TimeoutError("the shell has no settled web process")
        time.sleep(0.1)
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    return pids
