"""How long a program's main thread was held without a break, read from outside: /proc/<pid>/task/<pid>/schedstat
and the thread's state sampled every few milliseconds; a run is a stretch of samples in which the thread was on a
CPU or waiting for one all the time (so a busy machine, where it waits for its turn, does not hide the run), or
waiting on the disk (state D: a write the thread makes itself holds it as surely as a computation). A thread that
sleeps (in its event loop, waiting for input) ends its run; one held by a long computation or write does not."""

from __future__ import annotations

import threading
import time


class BusyRuns:
    """`with BusyRuns(pid) as runs: ...` then `runs.longest_ms`."""

    def __init__(self, pid: int, interval: float = 0.003):
        self._path = f"/proc/{pid}/task/{pid}/schedstat"
        self._state_path = f"/proc/{pid}/task/{pid}/stat"
        self._interval = interval
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._sample, daemon=True)
        self.longest_ms = 0.0

    def __enter__(self) -> "BusyRuns":
        self._thread.start()
        return self

    def __exit__(self, *_exc) -> None:
        self._stop.set()
        self._thread.join()

    def _sample(self) -> None:
        last = None
        run = 0.0
        while not self._stop.is_set():
            try:
                with open(self._path, encoding="ascii") as stat:
                    on_cpu, waiting = stat.read().split()[:2]
                cpu_ms = (int(on_cpu) + int(waiting)) / 1e6
                with open(self._state_path, encoding="utf-8", errors="replace") as stat:
                    state = stat.read().rpartition(")")[2].split()[0]
            except (OSError, IndexError):
                return
            wall_ms = time.monotonic() * 1e3
            if last is not None:
                spent, passed = cpu_ms - last[0], wall_ms - last[1]
                # Waiting on the disk at one end and running or waiting on it at the other: held all along.
                held = spent >= 0.9 * passed or ({state, last[2]} <= {"R", "D"} and "D" in (state, last[2]))
                run = run + passed if passed > 0 and held else 0.0
                self.longest_ms = max(self.longest_ms, run)
            last = (cpu_ms, wall_ms, state)
            time.sleep(self._interval)
