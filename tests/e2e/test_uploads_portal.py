"""The page's file inputs through the desktop portal's file chooser (as in a sandbox, or wherever GTK is told to ask
the portal): the portal is asked, modal over the page's window, for one file or several, offered the input's
accepted types as a named filter with "All Files" beside it, and the page receives the chosen files' names and exact
bytes, however many; a chooser cancelled or ended otherwise gives the page no files and leaves the window working
(the page's call after it is answered, and the next chooser opens). X11 only: a file input opens only on the user's
own click, which the harness gives on X11."""

from desktop_portal import CANCELLED, CHOSEN, ENDED, USE_PORTALS, DesktopPortal
from harness import Origin, Session
from shell import launch, wait_loaded
from uploads import open_chooser, received, type_descriptions, upload_page, user_files

ALL_FILES = "('All Files', [(0, '*')])"

# (input, the portal's answer, the chosen files, the filter the user left selected, what the page gets)
STEPS = [
    ("one", CHOSEN, ["notes.txt"], 0, [received("notes.txt", "text/plain")]),
    # The input accepts ".csv" too, which the engine does not pass on: the user finds the file under All Files.
    ("many", CHOSEN, ["slika 1.png", "izveštaj.csv"], 1,
     [received("izveštaj.csv", "text/csv"), received("slika 1.png", "image/png")]),
    ("many", CANCELLED, [], None, "cancelled"),
    ("one", ENDED, [], None, "cancelled"),
    ("many", CHOSEN, ["slika 1.png"], 0, [received("slika 1.png", "image/png")]),
]

with Origin() as origin, Session(window_manager=True) as session:
    folder = user_files(session)
    upload_page(origin)
    # Each input's filter is named by the desktop's own description of the type it accepts ("PNG image").
    text, png = type_descriptions(session, "text/plain", "image/png")
    accepted_filters = {"one": f"('{text}', [(uint32 1, 'text/plain')])",
                        "many": f"('{png}', [(uint32 1, 'image/png')])"}
    portal = DesktopPortal(session)
    shell = launch(session, env=USE_PORTALS)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", pid=shell.pid)

    for number, (name, response, chosen, current_filter, wanted) in enumerate(STEPS, start=1):
        open_chooser(session, origin, window, name, number)
        call = portal.wait_call(number)
        several = name == "many"
        title = "Select Files" if several else "Select File"
        accepted = accepted_filters[name]
        assert call.startswith(f"('x11:{window:x}', '{title}', {{"), call  # over the page's window
        assert f"'multiple': <{str(several).lower()}>" in call and "'modal': <true>" in call, call
        assert f"'filters': <[{accepted}, {ALL_FILES}]>" in call, call
        assert f"'current_filter': <{accepted}>" in call, call
        assert "'directory': <true>" not in call, call
        portal.answer(response, [(folder / file).as_uri() for file in chosen], current_filter)
        got = origin.wait_report(f"chosen-{number}", 30)
        if isinstance(got["files"], list):
            got["files"].sort(key=lambda file: file["name"])  # the portal answers a set of files
        assert got == {"input": name, "files": wanted}, (number, got)
        assert origin.wait_report(f"answered-{number}", 30) == {"ok": None}, number

    assert len(portal.calls()) == len(STEPS), portal.calls()
    assert shell.running(), shell.tail()
