"""The product origin presents a certificate the shell does not trust: the window shows the offline page's
certificate form with the reason and no way on, the page never loads (no request reaches the origin), and
nothing retries by itself."""

import subprocess
import time
from pathlib import Path

from harness import Origin, Session
from recovery import PURPLE, wait_offline
from shell import TRACE, launch, trace_lines


def untrusted_certificate(folder: Path) -> tuple[str, str]:
    """A self-signed certificate for the product host that no one trusts, made now."""
    cert, key = folder / "untrusted.pem", folder / "untrusted.key"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                    "/CN=brivant.localhost", "-addext", "subjectAltName=DNS:brivant.localhost",
                    "-keyout", str(key), "-out", str(cert)], check=True, capture_output=True)
    return str(cert), str(key)


with Session() as session:
    cert, key = untrusted_certificate(Path(session.home))
    with Origin(cert=cert, key=key) as origin:
        origin.route("/", "<!doctype html><title>product</title>")
        shell = launch(session)
        product = origin.url("/")
        shown = wait_offline(shell, "certificate", 60)
        assert "&certificate=unknown-authority&" in shown.text, shown.text
        window = session.find_window("^Brivant$", pid=shell.pid)
        session.wait_colour(window, 720, 200, PURPLE, 15)
        # The form waits for the user: no attempt of its own, no page, no request that got through.
        time.sleep(8)
        lines = trace_lines(shell)
        assert not any(line.startswith("retry ") for line in lines), lines
        assert not any(line == f"load-finished {product}" for line in lines), lines
        assert origin.requests() == [], origin.requests()
        assert lines.count(f"offline certificate {product}") == 1, lines
