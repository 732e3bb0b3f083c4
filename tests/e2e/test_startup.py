"""Start-up order: the framework's core plugins, then opener, deep-link, notification, dialog and
brivant-external-links; the main window; then the setup hook, once. Starting the shell again hands over to the
running instance and does not run the setup hook a second time.

The web engine comes after the window: WebKit's libraries arrive with the engine module, which the shell loads
only once the plugins have initialised and its window is being created, never with the shell module itself (the
dynamic loader's record, LD_DEBUG=files, written to stderr in order with the trace)."""

from harness import Origin, Session
from shell import TRACE, launch, trace_lines, wait_loaded

CORE = ["core:path", "core:event", "core:window", "core:webview", "core:app", "core:resources", "core:image",
        "core:menu", "core:channel"]
SHELL = ["opener", "deep-link", "notification", "dialog", "brivant-external-links"]

with Origin() as origin, Session() as session:
    origin.route("/", "<!doctype html><title>product</title>")
    shell = launch(session, env={"LD_DEBUG": "files"})
    wait_loaded(shell, origin.url("/"))
    session.find_window("^Brivant$", pid=shell.pid)

    lines = trace_lines(shell)
    start = [line for line in lines if not line.startswith(("load-finished ", "navigation ", "spell-checking"))]
    assert start == [f"plugin-init {name}" for name in CORE + SHELL] + ["window-created main", "setup-hook"], lines

    # stderr in order: the trace and the loader's "<pid>: file=<object> [0];  needed by <object> [0]" records (the
    # web engine's processes inherit LD_DEBUG and write theirs there too).
    events = []
    for line in shell.stderr_lines:
        if line.startswith(TRACE):
            events.append(("trace", line[len(TRACE):]))
        elif " by " in line and "file=" in line and line.split(":", 1)[0].strip() == str(shell.pid):
            # "needed by" or "dynamically loaded by"; the web processes' records carry their own pid
            name, _, by = line.split("file=", 1)[1].partition(" by ")
            events.append(("load", name.split()[0], by.split()[0]))
    loads = [event for event in events if event[0] == "load"]
    webkit = [event for event in loads if "libwebkitgtk-6.0.so" in event[1]]
    assert len(webkit) == 1 and webkit[0][2].endswith("/libbrivant-web-engine.so"), webkit

    def loaded(module: str) -> int:
        return next(i for i, event in enumerate(events) if event[0] == "load" and event[1].endswith("/" + module))

    last_plugin = max(i for i, event in enumerate(events) if event[0] == "trace" and event[1].startswith("plugin-init"))
    window_created = events.index(("trace", "window-created main"))
    assert loaded("libbrivant-shell.so") < last_plugin < loaded("libbrivant-web-engine.so") < window_created, events

    # A second start is handed to the running instance over the session bus and ends at once.
    second = launch(session)
    assert second.wait_exit(60) == 0, second.tail()
    assert not [line for line in trace_lines(second) if line.startswith("window-created")], second.tail()
    assert trace_lines(shell).count("setup-hook") == 1, trace_lines(shell)
    assert shell.running()

    # Closing is not intercepted: the application ends normally with its last window.
    assert shell.terminate() == 0, shell.tail()
