"""The product origin is not listening when the shell starts: the window shows the shell's own offline page
(purple, Serbian, a retry button) instead of an engine error, tries again by itself with a growing delay, and
shows the product page by itself once the origin listens."""

import os
import re
import shutil

from harness import Origin, Session
from recovery import PURPLE, offline_loads, wait_offline
from shell import TRACE, launch, trace_lines, wait_loaded

origin = Origin()
try:
    with Session() as session:
        origin.route("/", "<!doctype html><title>product</title><style>body { background: #fff }</style>")
        shell = launch(session)
        product = origin.url("/")
        shown = wait_offline(shell, "unreachable", 60)
        assert f"offline unreachable {product}" in trace_lines(shell), trace_lines(shell)
        window = session.find_window("^Brivant$", pid=shell.pid)
        # The page is the window's lower 1440 x 900 pixels: on Wayland GTK draws the title bar above it.
        top = session.geometry(window).height - 900
        picture = session.wait_colour(window, 720, top + 200, PURPLE, 15)
        # The button: white on purple, below the middle of the window.
        session.wait_colour(window, 720, top + 506, (0xFF, 0xFF, 0xFF), 15)
        if os.environ.get("BRIVANT_E2E_SCREENSHOT"):
            shutil.copy(session.screenshot(window=window), os.environ["BRIVANT_E2E_SCREENSHOT"])

        # Still no origin: the shell keeps trying, each attempt later than the one before, and says when.
        assert "&retry=2&" in shown.text, shown.text
        retry = shell.wait_stderr(rf"^{TRACE}retry {re.escape(product)}$", 30, since=shown.index)
        second = wait_offline(shell, "unreachable", 30, since=retry.index)
        assert "&retry=4&" in second.text, second.text
        retry_again = shell.wait_stderr(rf"^{TRACE}retry ", 30, since=second.index)
        first_gap = retry.time - shown.time
        second_gap = retry_again.time - second.time
        assert second_gap > first_gap, (first_gap, second_gap)
        print(f"attempts after {first_gap:.1f} s, then {second_gap:.1f} s")

        origin.start()
        loaded = wait_loaded(shell, product, 90, since=retry_again.index)
        print(f"product page back {loaded.time - retry_again.time:.1f} s after the origin listened")
        # Only the shell's own pages and the product page were ever shown: no engine error page.
        # (A failed load before anything was shown finishes with no address.)
        loads = [line for line in trace_lines(shell) if line.startswith("load-finished ") and line != "load-finished "]
        assert all(line.startswith(("load-finished brivant-asset://localhost/offline.html?",
                                    f"load-finished {product}")) for line in loads), loads
        assert len(offline_loads(shell)) >= 2, loads
        session.wait_colour(window, 720, top + 200, (0xFF, 0xFF, 0xFF), 15)
finally:
    origin.stop()
