#!/usr/bin/env python3
"""Smoke test of the installed Debian package, as a user's machine runs it (needs root).

The installed release shell loads its real product origin, https://brivant.app. For the length of the test this
machine answers that name itself: /etc/hosts points it at loopback, a certificate authority made for the test is
added to the system's trust store, and a local HTTPS origin with a certificate from that authority serves a page
on port 443. Nothing in the shell is switched off or redirected: it finds the origin through the system resolver
and trusts it through the system's trust store, exactly as it trusts the real one. Everything changed is put back
at the end.

Checks: the installed program opens its window; its page bridge answers a page call, through the web-process
extension loaded from the installed library folder (not a build tree); the desktop names the installed entry as
the handler of brivant: links.

    tests/package/installed_smoke.py            (after installing the package)
"""

from __future__ import annotations

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "e2e"))

from harness import Origin, Session  # noqa: E402

HOST = "brivant.app"
SHELL = Path("/usr/bin/brivant")
ANCHOR = Path("/usr/local/share/ca-certificates/brivant-package-smoke.crt")
HOSTS = Path("/etc/hosts")
HOSTS_LINE = f"127.0.0.1 {HOST}  # brivant package smoke test\n"

PAGE = """<!doctype html><meta charset="utf-8"><title>Brivant</title>
<script src="/__harness.js"></script>
<script>
  harness.report('api', typeof window.brivantDesktop);
  window.brivantDesktop.invoke('plugin:event|listen', {event: 'x', handler: 1})
    .then((v) => harness.report('answer', {ok: true, value: v}),
          (e) => harness.report('answer', {ok: false, value: e}));
</script>"""


def run(*argv: str) -> str:
    return subprocess.run(argv, check=True, capture_output=True, text=True).stdout


def make_certificates(folder: Path) -> tuple[Path, Path, Path]:
    ca_key, ca_cert = folder / "ca.key", folder / "ca.crt"
    key, request, cert = folder / "host.key", folder / "host.csr", folder / "host.crt"
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
        "/CN=Brivant package smoke test CA", "-keyout", str(ca_key), "-out", str(ca_cert))
    run("openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", f"/CN={HOST}", "-keyout", str(key),
        "-out", str(request))
    extensions = folder / "ext.cnf"
    extensions.write_text(f"subjectAltName=DNS:{HOST}\nextendedKeyUsage=serverAuth\n")
    run("openssl", "x509", "-req", "-in", str(request), "-CA", str(ca_cert), "-CAkey", str(ca_key),
        "-CAcreateserial", "-days", "2", "-extfile", str(extensions), "-out", str(cert))
    return ca_cert, cert, key


@contextlib.contextmanager
def trusted_authority(ca_cert: Path):
    ANCHOR.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(ca_cert, ANCHOR)
    run("update-ca-certificates")
    try:
        yield
    finally:
        ANCHOR.unlink(missing_ok=True)
        run("update-ca-certificates", "--fresh")


@contextlib.contextmanager
def host_on_loopback():
    original = HOSTS.read_text()
    HOSTS.write_text(original + ("" if original.endswith("\n") else "\n") + HOSTS_LINE)
    try:
        yield
    finally:
        HOSTS.write_text(original)


def descendants(pid: int) -> set[int]:
    parents: dict[int, int] = {}
    for proc in Path("/proc").iterdir():
        if proc.name.isdigit():
            with contextlib.suppress(OSError, StopIteration):
                status = (proc / "status").read_text()
                parents[int(proc.name)] = int(next(l.split()[1] for l in status.splitlines() if l.startswith("PPid:")))
    found, frontier = set(), {pid}
    while frontier:
        frontier = {child for child, parent in parents.items() if parent in frontier} - found
        found |= frontier
    return found


def extension_paths(shell_pid: int) -> set[str]:
    """Where the processes under the shell (its web processes) loaded the bridge extension from."""
    found: set[str] = set()
    for pid in descendants(shell_pid):
        with contextlib.suppress(OSError):
            for line in Path(f"/proc/{pid}/maps").read_text().splitlines():
                if "bridge-extension" in line:
                    found.add(line.split()[-1])
    return found


def main() -> int:
    if os.geteuid() != 0:
        print("installed_smoke: needs root (it edits /etc/hosts and the system trust store)", file=sys.stderr)
        return 2
    if not SHELL.exists():
        print(f"installed_smoke: {SHELL} is not installed", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as tmp:
        ca_cert, cert, key = make_certificates(Path(tmp))
        with trusted_authority(ca_cert), host_on_loopback(), \
                Origin(origin=f"https://{HOST}", cert=str(cert), key=str(key)) as origin, Session() as session:
            origin.route("/", PAGE.encode(), "text/html")
            shell = session.launch(SHELL)
            window = session.find_window("^Brivant$", 60, pid=shell.pid)
            assert window, "no window"
            assert origin.wait_report("api", 60) == "object", "the page API is missing"
            answer = origin.wait_report("answer", 30)
            assert answer == {"ok": False, "value": "Command plugin:event|listen not allowed by ACL"}, answer
            loaded = extension_paths(shell.pid)
            assert loaded and all(p.startswith("/usr/lib/") for p in loaded), loaded
            handler = session.run(["xdg-mime", "query", "default", "x-scheme-handler/brivant"]).strip()
            assert handler.endswith(".desktop") and Path("/usr/share/applications", handler).exists(), handler
            print(f"installed_smoke: window {window:#x}; bridge answered through {', '.join(sorted(loaded))}; "
                  f"brivant: links open {handler}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
