"""The page's file inputs through the desktop portal's file chooser (as in a sandbox, or where the desktop asks for
it): the portal is asked for one file or several, with the input's `accept` as a filter, and the page receives the
chosen files' names and exact bytes; a chooser cancelled or ended otherwise gives the page no files and leaves the
window working, and the next chooser still opens. X11 only: the input opens on the user's click, which the harness
gives there."""

from desktop_portal import CANCELLED, CHOSEN, ENDED, USE_PORTALS, DesktopPortal
from harness import Origin, Session
from shell import launch, wait_loaded
from uploads import open_chooser, received, upload_page, user_files

with Origin() as origin, Session(window_manager=True) as session:
    folder = user_files(session)
    upload_page(origin)
    portal = DesktopPortal(session)
    shell = launch(session, env=USE_PORTALS)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", pid=shell.pid)

    # (input, portal's answer, chosen files, what the page gets)
    STEPS = [
        ("one", CHOSEN, ["notes.txt"], [received("notes.txt", "text/plain")]),
        ("many", CHOSEN, ["slika 1.png", "izveštaj.csv"],
         [received("slika 1.png", "image/png"), received("izveštaj.csv", "text/csv")]),
        ("many", CANCELLED, [], "cancelled"),
        ("one", ENDED, [], "cancelled"),
        ("many", CHOSEN, ["izveštaj.csv"], [received("izveštaj.csv", "text/csv")]),
    ]
    for number, (name, response, chosen, wanted) in enumerate(STEPS, start=1):
        open_chooser(session, origin, window, name, number)
        call = portal.wait_call(number)
        multiple = "true" if name == "many" else "false"
        assert f"'multiple': <{multiple}>" in call and "'directory': <" not in call or "'directory': <false>" in call, call
        portal.answer(response, [(folder / file).as_uri() for file in chosen])
        got = origin.wait_report(f"chosen-{number}", 30)
        if isinstance(got["files"], list):
            got["files"].sort(key=lambda file: file["name"])  # a portal answers a set of files
            wanted = sorted(wanted, key=lambda file: file["name"])
        assert got == {"input": name, "files": wanted}, (number, got, call)
        assert origin.wait_report(f"answered-{number}", 30) == {"ok": None}, number

    calls = portal.calls()
    print("\n".join(calls))
    assert shell.running(), shell.tail()
