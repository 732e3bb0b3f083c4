"""A screen reader reads and operates the window through AT-SPI, on a private accessibility bus with a client that
registers its event listeners first, as a screen reader does: from the application's frame "Brivant" it reaches
the page's document (named by the page's title), finds its heading, link and button by their names, presses the
button through the Action interface (the page sees the click) and hears the focus move when Tab is pressed. The
shell's own pages too (the offline page's retry button, the placeholder's text), the page's alert and confirm
dialogs and the folder chooser, each read and answered through AT-SPI. The page's subtree has the same roles and
names under the shell as under a bare WebKitGTK window: nothing the shell adds hides or renames any of it.

The engine hands its page to AT-SPI through GTK's accessibility socket, which GTK has from 4.14 on: built against
an older GTK the page's subtree is not there to read, and the test checks the frame and the dialogs only, saying
so. On Wayland the Tab step is left out: nothing outside the compositor can press a key there."""

import re
import sys
import threading

from bridge_pages import page
from gates import Gates, wait_gate
from harness import Origin, Session, config
from harness.accessibility import AccessibilityBus, ScreenReader, format_tree
from recovery import OFFLINE_PAGE
from shell import TRACE, launch, wait_loaded

TITLE = "Mesečni pregled"
HEADING = "Pregled naloga"
BUTTON = "Sačuvaj izveštaj"
LINK = "Link jedan"
CONFIRM = "Obrisati izveštaj?"
ALERT = "Izveštaj je sačuvan."

APP = {"role": "frame", "name": "Brivant"}
# The window's own objects, not the page's: while a script dialog is up the page's process answers nothing.
APP_OWN = {**APP, "own_process": True}
DOCUMENT = {"role": "document web", "name": TITLE, "within": APP}


def in_document(role: str, name: str) -> dict:
    return {"role": role, "name": name, "within": DOCUMENT}


def button(name_re: str, within: dict) -> dict:
    """A push button by its label: GTK's labels with a mnemonic ("_OK") may read it in the name too."""
    return {"role": "button", "name_re": rf"(^|[\s_]){name_re}$", "within": within}


PAGE_GTK = (4, 14)
page_exposed = config.gtk_version() >= PAGE_GTK
if not page_exposed:
    print(f"skipped: the page's subtree (document, heading, link, button, Tab, the bare window's tree, the offline "
          f"and placeholder pages): built against GTK {'.'.join(map(str, config.gtk_version()))}, which has no "
          f"accessibility socket for the engine to hand its page through (GTK {PAGE_GTK[0]}.{PAGE_GTK[1]} and newer "
          f"have it)")

# The dialogs run only in the shell (the page API is there): the bare window shows the same page without them.
SCRIPT = f"""<script src="/__harness.js"></script>
<h1>{HEADING}</h1>
<p>Stanje računa je ažurirano.</p>
<section aria-label="Izveštaji">
  <button id="save" type="button">{BUTTON}</button>
  <a id="link" href="#jedan">{LINK}</a>
</section>
<script>
  const save = document.getElementById('save');
  save.addEventListener('click', () => harness.report('clicked', true));
  document.addEventListener('focusin', (event) => harness.report('focus-' + event.target.id, true));
  save.focus();
  const api = window.brivantDesktop;
  if (api) (async () => {{
    await {wait_gate("confirm")};
    harness.report('confirm', confirm({CONFIRM!r}));
    await {wait_gate("alert")};
    harness.report('alert', alert({ALERT!r}) === undefined ? 'returned' : 'value');
    await {wait_gate("pick")};
    harness.report('pick', await api.invoke('pick_download_dir').then((v) => ({{ok: v}}), (e) => ({{err: e}})));
  }})();
</script>"""


def check_product_page(origin: Origin, session: Session, reader: ScreenReader, shell) -> None:
    path, heading, link, tree = reader.run(shell.pid, [
        {"op": "path", "match": in_document("link", LINK)},
        {"op": "path", "match": in_document("heading", HEADING)},
        {"op": "node", "match": in_document("link", LINK)},
        {"op": "tree", "match": DOCUMENT},
    ])
    steps = [(step["role"], step["name"]) for step in path["path"]]
    assert steps[0][0] == "application" and ("frame", "Brivant") in steps, steps
    assert steps.index(("frame", "Brivant")) < steps.index(("document web", TITLE)), steps
    assert heading["path"][-1] == {"role": "heading", "name": HEADING}, heading
    print(f"shell: {' > '.join(f'{role} {name!r}' for role, name in steps)}")
    print("shell: document subtree\n" + format_tree(tree["tree"]))

    # The same page in a bare WebKitGTK window: the same roles and names, all of them.
    bare = session.launch(config.bare_bin(), [origin.url("/"), config.tls_cert()])
    bare.wait_stderr(r"^bare: load-finished ", 90)
    bare_document = {"role": "document web", "name": TITLE}
    _, bare_tree = reader.run(bare.pid, [
        {"op": "path", "match": {"role": "link", "name": LINK, "within": bare_document}},
        {"op": "tree", "match": bare_document}])
    bare.terminate()
    assert tree["tree"] == bare_tree["tree"], (
        "the page's subtree differs from the bare window's:\nshell:\n" + format_tree(tree["tree"]) +
        "\nbare:\n" + format_tree(bare_tree["tree"]))

    # Pressed through the Action interface, as a screen reader's user does: the page sees the click.
    (pressed,) = reader.run(shell.pid, [{"op": "activate", "match": in_document("button", BUTTON)}])
    assert pressed["done"] is not False, pressed
    assert origin.wait_report("clicked", 30) is True
    print(f"shell: {BUTTON!r} pressed through its action {pressed['actions'][0]!r}")

    if session.wayland:
        print("left out on Wayland: pressing Tab (no program outside the compositor can send it a key)")
        return
    window = session.find_window("^Brivant$", 30, pid=shell.pid)
    origin.wait_report("focus-save", 30)  # the page's own focus is on the button, where Tab starts
    mark = reader.focus_mark()
    session.key("Tab", window=window)
    assert origin.wait_report("focus-link", 30) is True
    focus = reader.wait_focus("link", LINK, mark)
    assert focus["pid"] != shell.pid, f"the focus event came from the shell's process, not the page's: {focus}"
    print(f"shell: Tab moved the focus to {focus}")


def check_dialogs(origin: Origin, session: Session, reader: ScreenReader, shell, gates: Gates) -> None:
    # The page's confirm: its question read, answered with OK through AT-SPI.
    gates.open("confirm")
    text, answered = reader.run(shell.pid, [
        {"op": "text", "match": {"role": "label", "name": CONFIRM, "within": APP_OWN}},
        {"op": "activate", "match": button("OK", APP_OWN)},
    ])
    assert text["texts"] == [CONFIRM], text
    assert answered["done"] is not False, answered
    assert origin.wait_report("confirm", 30) is True
    # The alert: its text read, closed through AT-SPI.
    gates.open("alert")
    (text,) = reader.run(shell.pid, [{"op": "text", "match": {"role": "label", "name": ALERT, "within": APP_OWN}}])
    assert text["texts"] == [ALERT], text
    reader.run(shell.pid, [{"op": "activate", "match": button("(Close|OK)", APP_OWN)}])
    assert origin.wait_report("alert", 30) == "returned"
    print(f"shell: the confirm {CONFIRM!r} and the alert {ALERT!r} read and answered")

    # The folder chooser: a window of its own beside the frame, its buttons named; cancelled through AT-SPI.
    gates.open("pick")
    anywhere = {"role": "application", "own_process": True}
    (path,) = reader.run(shell.pid, [{"op": "path", "match": button("Cancel", anywhere)}])
    window = path["path"][1]
    assert path["path"][0]["role"] == "application" and window != {"role": "frame", "name": "Brivant"}, path
    chooser = {"role": window["role"], "name": window["name"]}
    texts, _ = reader.run(shell.pid, [
        {"op": "text", "match": chooser},
        {"op": "activate", "match": button("Cancel", chooser)},
    ])
    assert any(re.search(r"(^|[\s_])(Select|Open)$", piece) for piece in texts["texts"]), texts
    assert origin.wait_report("pick", 30) == {"ok": None}
    shown = [piece for piece in texts['texts'] if not piece.startswith('Gtk')]
    print(f"shell: the folder chooser {window} read ({', '.join(shown[:12])}, ...) and cancelled")


with Origin() as origin, Session() as session:
    bus = AccessibilityBus(session)
    reader = ScreenReader(session)
    gates = Gates(origin, "confirm", "alert", "pick")
    origin.route("/", page(SCRIPT, TITLE))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    (frame,) = reader.run(shell.pid, [{"op": "path", "match": APP}])
    assert [step["role"] for step in frame["path"]] == ["application", "frame"], frame
    if page_exposed:
        check_product_page(origin, session, reader, shell)
    else:
        (tree,) = reader.run(shell.pid, [{"op": "tree", "match": APP}])
        print("shell (page not exposed by this GTK):\n" + format_tree(tree["tree"]))
    check_dialogs(origin, session, reader, shell, gates)
    assert shell.running(), shell.tail()

if page_exposed:
    # The offline page: its message read, its retry button named and pressed through AT-SPI.
    origin = Origin()
    try:
        with Session() as session:
            bus = AccessibilityBus(session)
            reader = ScreenReader(session)
            origin.route("/", page("<h1>Back</h1>", "back"))
            shell = launch(session)
            product = origin.url("/")
            # The shell tries again by itself, 2 s after the first offline page, then 4, 8, ... s: the press is
            # made on a page with a countdown of 16 s, and must be what loads the product page.
            # (A machine whose only network is loopback, as in a container, says "no-network" instead.)
            problem = re.compile(rf"^{TRACE}load-finished {re.escape(OFFLINE_PAGE)}\?problem=(unreachable|no-network)&")
            shown = shell.wait_stderr(problem, 90)
            while int(re.search(r"&retry=(\d+)", shown.text).group(1)) < 16:
                shown = shell.wait_stderr(problem, 60, since=shown.index + 1)
            offline = {"role": "document web", "name": "Brivant", "within": APP}
            retry = {"role": "button", "name": "Pokušaj ponovo", "within": offline}
            text, node = reader.run(shell.pid, [{"op": "text", "match": offline}, {"op": "node", "match": retry}])
            message = {"unreachable": "Server Brivant trenutno nije dostupan.",
                       "no-network": "Računar trenutno nije povezan na internet."}[shown.group(1)]
            assert any(message in piece for piece in text["texts"]), text
            assert node["node"]["actions"] and "sensitive" in node["node"]["states"], node
            origin.start()
            (pressed,) = reader.run(shell.pid, [{"op": "activate", "match": retry}])
            assert pressed["done"] is not False, pressed
            loaded = wait_loaded(shell, product, 60, since=shown.index)
            own = [line for line in shell.stderr_lines[shown.index:loaded.index] if line.startswith(f"{TRACE}retry ")]
            assert not own, f"the shell tried again by itself before the press: {own}"
            print(f"offline page: {text['texts']}; {node['node']}")
    finally:
        origin.stop()

    # The placeholder: its text read while the product page it moves on to is still loading.
    with Origin() as origin, Session() as session:
        bus = AccessibilityBus(session)
        reader = ScreenReader(session)
        release = threading.Event()
        visits = []

        def root(request):
            # The first visit sends the window to the placeholder; the placeholder's own forward is answered only
            # once the text has been read, so the placeholder stays shown until then.
            visits.append(request)
            if len(visits) > 1:
                release.wait(150)
            return ("<!doctype html><script>location.href = 'brivant-asset://localhost/';</script>" if len(visits) == 1
                    else "<!doctype html><title>product</title>")

        origin.route("/", root)
        shell = launch(session)
        shown = wait_loaded(shell, "brivant-asset://localhost/")
        (text,) = reader.run(shell.pid, [{"op": "text", "match": {"role": "document web", "name": "Brivant",
                                                                    "within": APP}}])
        assert any("Učitavam Brivant…" in piece for piece in text["texts"]), text
        print(f"placeholder page: {text['texts']}")
        release.set()
        wait_loaded(shell, origin.url("/"), 60, since=shown.index)

sys.exit(0)
