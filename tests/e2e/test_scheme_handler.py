"""The desktop's own route for brivant:// links, with the shell's .desktop file installed into XDG_DATA_HOME: `gio
open` of a link starts the shell, which opens the product origin and then the return page; `xdg-open` of the next
link reaches the running shell through a second instance that hands over and exits 0. The shell registers nothing
at run time: without the installed file no handler for the scheme is known."""

from harness import Origin, Process, Session
from desktop_handlers import install_shell_desktop_file
from shell import IDENTIFIER


def run(session: Session, argv: list[str]) -> Process:
    # The handler inherits this environment (the shell's test trace on) and its output: a program the link starts
    # writes into this process's pipes.
    return session.launch(argv[0], argv[1:], env_extra={"BRIVANT_TEST_TRACE": "1"})


with Origin() as origin, Session() as session:
    origin.route("/", "<!doctype html><p>home</p>")
    origin.route("/desktop-auth-return", "<!doctype html><p>back</p>")

    unknown = session.run(["gio", "mime", "x-scheme-handler/brivant"], check=False)
    assert IDENTIFIER not in unknown.stdout, unknown.stdout

    install_shell_desktop_file(session)
    known = session.run(["gio", "mime", "x-scheme-handler/brivant"])
    assert f"{IDENTIFIER}.desktop" in known.stdout, known.stdout + known.stderr

    # Not running yet: the link starts the shell.
    opened = run(session, ["gio", "open", "brivant://auth/callback?via=gio&n=1#f"])
    assert opened.wait_exit(60) == 0, opened.tail()
    assert origin.wait_request("/desktop-auth-return", 90).query == "via=gio&n=1"
    # The window started on the product origin; the link's navigation then replaced that first page.
    asked = [line for line in opened.stderr_lines if line.startswith("brivant-trace: navigation ")]
    assert asked[:2] == [f"brivant-trace: navigation {origin.url('/')}",
                         f"brivant-trace: navigation {origin.url('/desktop-auth-return?via=gio&n=1')}"], asked
    window = session.find_window("^Brivant$", 30)

    # Running: the next link, through xdg-open, goes to the same window and the second instance ends at once.
    since = len(origin.requests())
    handed = run(session, ["xdg-open", "brivant://auth/callback?via=xdg-open"])
    assert handed.wait_exit(60) == 0, handed.tail()
    assert origin.wait_request("/desktop-auth-return", 60, since=since).query == "via=xdg-open"
    assert session.find_window("^Brivant$", 5) == window
    visible = session.run(["xdotool", "search", "--onlyvisible", "--name", "^Brivant$"]).stdout.split()
    assert len(visible) == 1, visible
