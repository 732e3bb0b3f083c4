"""The context menu offers only what works. For a web link: open it here, open it in the browser (the new-window
rule: the default handler, never a second window), download it, copy its address; for a mail link the mail program
instead, and nothing to open or download for a script link; for an image the browser and the download; for
selected text copying; for a text field the editing items; never "open in new window", and the inspector only in a
debug build (then at the end of every menu). The offered items are read from the trace; two of them are picked for
real: "Open Link in Browser" reaches the default browser with the link, "Download Linked File" lands the file in
the Downloads folder."""

from desktop_handlers import FakeBrowser
from harness import Origin, Response, Session, config
from shell import TRACE, launch, wait_loaded

# A grid of targets, each one cell of a 3 x 3 grid filling the window.
CELLS = {
    "web link": '<a href="/files/report.txt">report</a>',
    "mail link": '<a href="mailto:desk@brivant.example">mail</a>',
    "script link": '<a href="javascript:void 0">script</a>',
    "image": '<img src="/picture.svg" alt="">',
    "selected text": '<p id="chosen">chosen words</p>',
    "text field": '<textarea>words</textarea>',
    "page": '',
}

PAGE = """<!doctype html><html><head><style>
html, body { margin: 0; height: 100%; }
#grid { display: grid; grid-template: repeat(3, 1fr) / repeat(3, 1fr); height: 100vh; }
#grid > * { display: flex; overflow: hidden; }
#grid > * > * { flex: 1; margin: 0; border: 0; font-size: 40px; }
img { object-fit: fill; width: 100%; height: 100%; }
</style></head><body><div id="grid">CELLS</div>
<script src="/__harness.js"></script><script>
getSelection().selectAllChildren(document.getElementById('chosen'));
harness.report('ready', true);
</script></body></html>""".replace("CELLS", "".join(f"<div>{cell}</div>" for cell in CELLS.values()))

SVG = b'<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#3a6"/></svg>'

with Origin() as origin, Session(window_manager=True) as session:
    origin.route("/", PAGE.encode())
    origin.route("/picture.svg", SVG, "image/svg+xml")
    origin.route("/files/report.txt", lambda _request: Response(200, b"quarterly\n", "text/plain",
                                                                  {"Content-Disposition": "attachment"}))
    browser = FakeBrowser(session)
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    origin.wait_report("ready", 30)
    window = session.find_window("^Brivant$", pid=shell.pid)
    box = session.geometry(window)

    def cell_centre(name: str) -> tuple[int, int]:
        index = list(CELLS).index(name)
        return (box.x + box.width * (2 * (index % 3) + 1) // 6, box.y + box.height * (2 * (index // 3) + 1) // 6)

    def menu_for(name: str) -> list[str]:
        """The items offered on a right click in the cell; the menu stays open."""
        since = shell.stderr_count()
        for _ in range(3):  # a click that only closes what was open shows no menu: once more
            # Not the harness's click: its pointer move waits to be seen, which an open menu's grab holds up.
            x, y = cell_centre(name)
            session.run(["xdotool", "mousemove", str(x), str(y), "click", "3"])
            try:
                line = shell.wait_stderr(rf"^{TRACE}context-menu ", 3, since=since)
                return line.text[len(f"{TRACE}context-menu "):].split(",")
            except TimeoutError:
                session.key("Escape")
        raise AssertionError(f"no context menu for the {name}")

    # The whole menu for each target; on a selection the engine adds an item of its own making after "copy", so
    # there only the first item and the absence of the forbidden ones are pinned.
    offered = {}
    for name in CELLS:
        offered[name] = menu_for(name)
        session.key("Escape")
    expected = {
        "web link": ["open-link", "open-externally", "download-link-to-disk", "copy-link-to-clipboard"],
        "mail link": ["open-externally", "copy-link-to-clipboard"],
        "script link": ["copy-link-to-clipboard"],
        "image": ["open-externally", "download-image-to-disk", "copy-image-to-clipboard",
                  "copy-image-url-to-clipboard"],
        "text field": ["cut", "copy", "paste", "delete", "separator", "select-all", "insert-emoji", "separator",
                       "unicode"],
        "page": ["go-back", "go-forward", "stop", "reload"],
    }
    # A debug build ends every menu with the inspector; a release-type build never offers it.
    inspector = ["separator", "inspect-element"] if config.debug_build() else []
    for name, items in expected.items():
        assert offered[name] == items + inspector, (name, offered[name])
    assert offered["selected text"][0] == "copy", offered["selected text"]
    leading_nowhere = {"open-link-in-new-window", "open-image-in-new-window", "open-frame-in-new-window",
                       "open-video-in-new-window", "open-audio-in-new-window"}
    if not config.debug_build():
        leading_nowhere.add("inspect-element")
    for name, items in offered.items():
        assert not leading_nowhere & set(items), (name, items)
    session.key("Escape")

    def pick(name: str, item: str) -> None:
        """Opens the cell's menu and activates one item by keyboard, as a user may (the first item has the focus)."""
        items = menu_for(name)
        session.key(*["Down"] * items.index(item), "Return")

    # "Open Link in Browser": the default browser gets the link; the window stays where it is.
    pick("web link", "open-externally")
    assert browser.wait_opened(1) == [origin.url("/files/report.txt")]
    # "Download Linked File": the webview's own download, complete in the Downloads folder.
    pick("web link", "download-link-to-disk")
    shell.wait_stderr(rf"^{TRACE}download {session.downloads}/report.txt$", 30)
    assert (session.downloads / "report.txt").read_bytes() == b"quarterly\n"
    assert not [line for line in shell.stderr_lines if line.startswith(f"{TRACE}navigation ")][1:], \
        "no item moved the window"
    assert browser.opened() == [origin.url("/files/report.txt")]
