"""What the upload tests share: a product page with a single-file input and a `multiple` one, each behind a big
button (a file input opens only on the user's own gesture, so the test clicks), which reports every file the page
receives (name, type and bytes, read in the page) or that it received none, and then makes a page call; and the
files a user would choose."""

from __future__ import annotations

import base64
import json
from pathlib import Path

from bridge_pages import page
from harness import Origin, Session

# The inputs: their attributes, and the colour of the button that opens each.
INPUTS = {
    "one": ('accept=".txt,text/plain"', (0x5A, 0x4F, 0xE5)),
    "many": ('multiple accept="image/png,.csv"', (0x28, 0xA0, 0x5A)),
}

_SCRIPT = """<style>
html, body { margin: 0; height: 100%; }
#buttons { display: grid; grid-template-columns: 1fr 1fr; height: 100vh; }
button { font-size: 40px; margin: 0; border: 0; }
</style>
<div id="buttons">BUTTONS</div>INPUTS
<script src="/__harness.js"></script><script>
const api = window.brivantDesktop;
const settle = (p) => p.then((v) => ({ok: v}), (e) => ({err: e}));
const base64 = (buffer) => {
  let text = '';
  for (const byte of new Uint8Array(buffer)) text += String.fromCharCode(byte);
  return btoa(text);
};
let opened = 0;
// What the page got from the chooser it opened as number n, then whether a page call is still answered.
const done = async (n, input, files) => {
  harness.report('chosen-' + n, {input, files});
  harness.report('answered-' + n, await settle(api.invoke('get_download_dir')));
};
for (const input of document.querySelectorAll('input')) {
  const button = document.getElementById('open-' + input.id);
  button.addEventListener('click', () => {
    const n = ++opened;
    input.value = '';  // choosing the same files again is a change too
    input.onchange = async () => done(n, input.id, await Promise.all([...input.files].map(async (file) => (
      {name: file.name, type: file.type, bytes: base64(await file.arrayBuffer())}))));
    input.oncancel = () => done(n, input.id, 'cancelled');
    input.click();
    harness.report('clicked-' + n, input.id);
  });
}
harness.report('ready', true);
</script>"""


def upload_page(origin: Origin) -> None:
    """Serves the page at "/"."""
    buttons = "".join(f'<button id="open-{name}" style="background: rgb{colour}">{name}</button>'
                      for name, (_, colour) in INPUTS.items())
    inputs = "".join(f'<input type="file" id="{name}" {attributes} hidden>'
                     for name, (attributes, _) in INPUTS.items())
    origin.route("/", page(_SCRIPT.replace("BUTTONS", buttons).replace("INPUTS", inputs), "uploads"))


def open_chooser(session: Session, origin: Origin, window: int, name: str, number: int) -> None:
    """Clicks the button of input `name`, once the page shows it, as the user's `number`th click on such a button
    (1 is the first); returns once the page has seen the click."""
    box = session.geometry(window)
    index = list(INPUTS).index(name)
    x, y = box.width * (2 * index + 1) // 4, box.height // 4  # each button fills its half of the window
    session.wait_colour(window, x, y, INPUTS[name][1], 30)
    session.click(box.x + x, box.y + y)
    assert origin.wait_report(f"clicked-{number}", 30) == name, number


# Files the user chooses: text with non-ASCII letters, and binary bytes of every value under names with a space and
# non-ASCII letters.
FILES = {
    "notes.txt": "Beleške: čćžšđ\n".encode(),
    "slika 1.png": b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 4,
    "slika 2.png": b"\x89PNG\r\n\x1a\n" + bytes(reversed(range(256))) * 2,
    "izveštaj.csv": b"a,b\r\n1,2\r\n\x00\xff",
}


def user_files(session: Session) -> Path:
    """Writes FILES into a folder of the user's and returns it."""
    folder = Path(session.home) / "Documents"
    folder.mkdir(exist_ok=True)
    for name, content in FILES.items():
        (folder / name).write_bytes(content)
    return folder


def received(name: str, type_: str) -> dict:
    """What the page reports for the file `name` of FILES."""
    return {"name": name, "type": type_, "bytes": base64.b64encode(FILES[name]).decode()}


# The system's Python, which has Debian's GObject bindings (python3-gi) whatever Python runs the tests.
_SYSTEM_PYTHON = "/usr/bin/python3"
_DESCRIBE = ("import json, sys; from gi.repository import Gio; "
             "print(json.dumps([Gio.content_type_get_description(t) for t in sys.argv[1:]]))")


def type_descriptions(session: Session, *types: str) -> list[str]:
    """How the desktop describes each MIME type ("PNG image"), asked of GIO in the session's environment as the
    shell asks it: the text comes from the system's MIME data and differs between its releases."""
    return json.loads(session.run([_SYSTEM_PYTHON, "-c", _DESCRIBE, *types]).stdout)
