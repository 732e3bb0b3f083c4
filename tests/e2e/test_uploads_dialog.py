"""The page's file inputs through GTK's own file dialog (no desktop portal asked), driven with real keys as a user
would: in a `multiple` input's dialog, selecting everything in a folder selects what the input accepts (its filter
hides the rest) and the page receives every one of them with its name and exact bytes; a file typed into the
dialog's location reaches the page, and a mistyped one (no such file: the dialog closes on it all the same) gives the
page no file rather than one it cannot read; Escape closes the dialog, gives the page no files and leaves the window
working (the page's call after it is answered, and the next dialog opens and chooses). X11 only: a file input opens
only on the user's own click, which the harness gives on X11."""

import subprocess

from harness import Origin, Session
from shell import launch, wait_loaded
from uploads import open_chooser, received, upload_page, user_files

with Origin() as origin, Session(window_manager=True) as session:
    folder = user_files(session)
    upload_page(origin)
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", pid=shell.pid)

    def dialog_for(number: int, name: str) -> int:
        open_chooser(session, origin, window, name, number)
        return session.find_window("^Select Files$" if name == "many" else "^Select File$", 30, pid=shell.pid)

    def until_reported(number: int, *rounds) -> object:
        """Gives the dialog the keys of each round in turn (`rounds` are functions, taken again from the first
        when all have run) until the page reports what it got from it: under load keys can reach the dialog
        before it has set its focus or shown a folder, and are then given again (each round leaves the same
        state)."""
        given = []

        def reported():
            # A file the page was given but cannot read fails in the page before it reports.
            assert "__error" not in origin.reports, origin.reports["__error"]
            if f"chosen-{number}" in origin.reports:
                return origin.reports[f"chosen-{number}"]
            try:
                rounds[len(given) % len(rounds)]()
            except subprocess.SubprocessError:
                pass  # the dialog closed in between: the next look finds the report
            given.append(True)
            return None
        return session.wait_until(reported, 90, f"the page's files from dialog {number}", interval=5)

    def go_to(dialog: int, path: str) -> None:
        """Ctrl+L shows the location entry with its text selected: typing replaces it; Return opens a folder, or
        chooses a file. Newer GTK (4.18) completes the entry inline as it is typed, and a completion found for an
        earlier part of the path can land after the cursor while typing goes on ("…/izveštaj.csvb_0a/"):
        Shift+End and Delete clear whatever follows the typed path. A folder is named without its closing "/":
        after one, the completion is the start its files share ("slika"), and Return would choose that name."""
        session.key("ctrl+l", window=dialog)
        session.type(path)
        session.key("shift+End", "Delete", "Return")

    def choose_all(dialog: int) -> None:
        """Selects every file the list shows and chooses them with Alt+O ("Open"; Return would choose only the row
        under the cursor). Once the location has opened a folder, newer GTK (4.18) leaves the focus outside the
        list, where Ctrl+A selects nothing: Tab to the filter beside the list and Shift+Tab back put it in the list
        on every release."""
        session.key("Tab", "shift+Tab", "ctrl+a", "alt+o", window=dialog)

    # A fresh desktop has no recent files: the dialog opens on an empty list. The folder opened from the location,
    # everything in it selected and chosen: the two PNG images the input accepts, not the text and the table beside
    # them (All Files would show those).
    dialog = dialog_for(1, "many")
    got = until_reported(1, lambda: go_to(dialog, str(folder)), lambda: choose_all(dialog))
    got["files"].sort(key=lambda file: file["name"])
    assert got == {"input": "many", "files": [received("slika 1.png", "image/png"),
                                              received("slika 2.png", "image/png")]}, got
    assert origin.wait_report("answered-1", 30) == {"ok": None}

    # A file named in the location.
    dialog = dialog_for(2, "one")
    got = until_reported(2, lambda: go_to(dialog, str(folder / "notes.txt")))
    assert got == {"input": "one", "files": [received("notes.txt", "text/plain")]}, got
    assert origin.wait_report("answered-2", 30) == {"ok": None}

    # A name that is not in the folder (no file there starts with its first letter, so nothing completes it).
    dialog = dialog_for(3, "one")
    assert until_reported(3, lambda: go_to(dialog, str(folder / "obrisano.txt"))) == {"input": "one",
                                                                                      "files": "cancelled"}
    assert origin.wait_report("answered-3", 30) == {"ok": None}

    # Escape: nothing chosen; the page goes on, and the next dialog chooses.
    dialog = dialog_for(4, "many")
    assert until_reported(4, lambda: session.key("Escape", window=dialog)) == {"input": "many", "files": "cancelled"}
    assert origin.wait_report("answered-4", 30) == {"ok": None}
    dialog = dialog_for(5, "one")
    got = until_reported(5, lambda: go_to(dialog, str(folder / "izveštaj.csv")))
    # The input accepts text; a file the user names is the user's choice.
    assert got == {"input": "one", "files": [received("izveštaj.csv", "text/csv")]}, got
    assert origin.wait_report("answered-5", 30) == {"ok": None}

    assert shell.running(), shell.tail()
