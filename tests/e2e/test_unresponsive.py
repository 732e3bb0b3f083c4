"""A product page that stops responding (an endless script): once the engine reports its web process
unresponsive and a grace period has passed, the shell ends the process and reloads the page."""

import time

from harness import Origin, Session
from shell import TRACE, launch, wait_loaded

with Origin() as origin, Session() as session:
    visits = []

    def root(request):
        visits.append(request)
        if len(visits) == 1:
            return "<!doctype html><title>product</title><script>setTimeout(() => { for (;;) {} }, 500);</script>"
        return "<!doctype html><title>product</title><p>fine</p>"

    origin.route("/", root)
    shell = launch(session)
    product = origin.url("/")
    first = wait_loaded(shell, product, 60)
    window = session.find_window("^Brivant$", pid=shell.pid)
    time.sleep(1)
    # The engine notices a page that does not answer when it has something to tell it: input.
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        where = session.geometry(window)
        session.click(where.x + 700, where.y + 400)
        session.key("a", window=window)
        try:
            shell.wait_stderr(rf"^{TRACE}web-process-unresponsive$", 2, since=first.index)
            break
        except TimeoutError:
            continue
    ended = shell.wait_stderr(rf"^{TRACE}web-process-terminated ended$", 30, since=first.index)
    wait_loaded(shell, product, 30, since=ended.index)
    assert len(visits) == 2, visits
