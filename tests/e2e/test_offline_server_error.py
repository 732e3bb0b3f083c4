"""The product origin answers the window's load with 5xx: the offline page says so (with the status) in place of
the server's error page, and the product page comes back by itself once the server answers again. A 5xx the
product page's own navigation gets, and a subframe that fails, are the page's business and are left alone."""

import re

from harness import Origin, Response, Session
from recovery import wait_offline
from shell import TRACE, launch, trace_lines, wait_loaded

with Origin() as origin, Session() as session:
    visits = []

    def root(request):
        visits.append(request)
        if len(visits) <= 2:
            return Response(503, "<!doctype html><title>server error page</title>")
        return ("<!doctype html><title>product</title>"
                "<iframe src='/missing-frame'></iframe>"
                "<script>setTimeout(() => { location.href = '/broken'; }, 500);</script>")

    origin.route("/", root)
    origin.route("/missing-frame", lambda request: Response(502, "frame error"))
    origin.route("/broken", lambda request: Response(500, "<!doctype html><title>product error</title>"))
    shell = launch(session)
    product = origin.url("/")
    shown = wait_offline(shell, "server-error", 60)
    assert "&status=503&" in shown.text, shown.text
    wait_loaded(shell, product, 60, since=shown.index)
    # The product's own navigation to a failing page shows what the server sent.
    wait_loaded(shell, origin.url("/broken"), 30)
    loads = [line for line in trace_lines(shell) if line.startswith(("load-finished ", "offline "))]
    assert loads.count(f"offline server-error {product}") == 2, loads
    assert not any(line.startswith("offline ") and "/broken" in line for line in trace_lines(shell)), loads
    assert not any("missing-frame" in line for line in loads), loads
