"""A second start hands its links (or, without any, an activation) to the running shell and ends before it loads
GTK, the web engine or the shell itself, so it can open no window and start no web process: the dynamic loader's
record of the second instance (LD_DEBUG=files) shows GIO loaded and none of those, no web process appears in the
session beside the running shell's, and the running shell acts on what it was handed. A launcher's activation token
(XDG_ACTIVATION_TOKEN on Wayland, DESKTOP_STARTUP_ID on X11) goes with the link to the window brought forward (the
test trace names it); whether the window then comes forward is test_sign_in_return's (X11, with a window manager):
weston 10 implements no xdg-activation, the protocol that would take the token there."""

import os
import re

from harness import Origin, Session
from shell import TRACE, launch, trace_lines, wait_loaded

# What a window or a web process needs; the second instance must load none of it.
NEVER_LOADED = ("libgtk-4.so", "libwebkitgtk-6.0.so", "libjavascriptcoregtk-6.0.so", "libbrivant-shell.so",
                "libbrivant-web-engine.so")
WEB_PROCESSES = ("WebKitWebProces", "WebKitNetworkP")  # comm is cut at 15 characters


def loaded_files(process) -> list[str]:
    # LD_DEBUG=files writes "file=<name> [0];  needed by ..." for every object the loader maps, dlopen included.
    return [line.split("file=", 1)[1].split()[0] for line in process.stderr_lines if "file=" in line]


def session_web_processes(session: Session) -> set[int]:
    """Web and network processes started in this test's session (they inherit its bus address)."""
    marker = ("DBUS_SESSION_BUS_ADDRESS=" + session.env["DBUS_SESSION_BUS_ADDRESS"]).encode()
    found = set()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm", "rb") as comm:
                if not comm.read().decode(errors="replace").startswith(WEB_PROCESSES):
                    continue
            with open(f"/proc/{entry}/environ", "rb") as environ:
                if marker in environ.read().split(b"\0"):
                    found.add(int(entry))
        except OSError:
            continue  # gone meanwhile, or not ours to read
    return found


# (arguments of the second start, its activation token, the return page query it must bring; None: an activation,
# no navigation)
CASES = [
    (["brivant://auth/callback?code=one&state=s"], {}, "code=one&state=s"),
    (["brivant://auth/callback?first=1", "brivant://auth/callback?second=2"], {}, "first=1"),
    (["brivant://auth/callback?token=1"], {"XDG_ACTIVATION_TOKEN": "brivant-e2e-token"}, "token=1"),
    (["brivant://auth/callback?token=2"], {"DESKTOP_STARTUP_ID": "brivant-e2e-id_TIME0"}, "token=2"),
    ([], {}, None),
]

with Origin() as origin, Session() as session:
    origin.route("/", "<!doctype html><p>home</p>")
    origin.route("/desktop-auth-return", "<!doctype html><p>back</p>")
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    web_before = session_web_processes(session)
    assert web_before, "the running shell's web processes are visible to the check"

    for args, token, query in CASES:
        since_requests, since_lines = len(origin.requests()), shell.stderr_count()
        second = launch(session, args, {"LD_DEBUG": "files", **token})
        assert second.wait_exit(60) == 0, second.tail()
        files = loaded_files(second)
        assert any("libgio-2.0.so" in name for name in files), second.tail()
        assert not [name for name in files if any(lib in name for lib in NEVER_LOADED)], files
        assert not trace_lines(second), second.tail()
        if query is not None:
            request = origin.wait_request("/desktop-auth-return", 60, since=since_requests)
            assert request.query == query, (request.query, query)
            wait_loaded(shell, origin.url("/desktop-auth-return?" + query), since=since_lines)
            given = " ".join(token.values())
            shell.wait_stderr(rf"^{TRACE}window-present main{' ' + re.escape(given) if given else ''}$", 10,
                              since=since_lines)
        assert session_web_processes(session) <= web_before, (session_web_processes(session), web_before)

    assert trace_lines(shell).count("setup-hook") == 1, trace_lines(shell)
    assert trace_lines(shell).count("window-created main") == 1, trace_lines(shell)
    assert shell.running()
