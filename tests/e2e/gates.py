"""Steps a test opens one at a time for its page: the page awaits `fetch('/gate/<name>')`, whose answer the origin
holds back until the test opens that gate."""

from __future__ import annotations

import threading

from harness import Origin


class Gates:
    def __init__(self, origin: Origin, *names: str, timeout: float = 120) -> None:
        self._events = {name: threading.Event() for name in names}
        for name, event in self._events.items():
            origin.route(f"/gate/{name}", lambda _request, event=event: b"open" if event.wait(timeout) else b"timeout",
                         "text/plain")

    def open(self, name: str) -> None:
        self._events[name].set()


def wait_gate(name: str) -> str:
    """The page's side: a JavaScript expression that resolves once the test opens gate `name`."""
    return f"fetch('/gate/{name}').then((r) => r.text())"
