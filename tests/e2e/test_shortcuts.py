"""The desktop's standard shortcuts: F11 toggles full screen (the page sees the window fill the screen and come
back), Ctrl+W closes the window and, it being the last, ends the application, Ctrl+Q quits it the way the system
asking it to quit does (exit status 0 both times). Every other key is the page's: a page that records the keys it
gets sees the editing, find, print and location keys."""

from harness import Origin, Session
from shell import launch, wait_loaded

PAGE = """<!doctype html><html><body style="margin:0">
<div id="keys" tabindex="0" style="width:100vw;height:100vh;outline:none">keys</div>
<script src="/__harness.js"></script><script>
const seen = [];
document.getElementById('keys').focus();
addEventListener('keydown', (e) => {
  if (e.key === 'Control' || e.key === 'Shift') return;
  seen.push((e.ctrlKey ? 'ctrl+' : '') + (e.shiftKey ? 'shift+' : '') + e.key.toLowerCase());
  harness.report('keys', seen);
  // Nothing more happens for the page's own keys: the test is about who receives them.
  e.preventDefault();
});
addEventListener('resize', () => harness.report('size', [innerWidth, innerHeight]));
harness.report('ready', [innerWidth, innerHeight]);
</script></body></html>"""

# The keys a page keeps: editing, undo, find, print, save, location, new, tab, reload, bookmarks.
PAGE_KEYS = ["ctrl+c", "ctrl+v", "ctrl+x", "ctrl+a", "ctrl+z", "ctrl+shift+z", "ctrl+f", "ctrl+p", "ctrl+s",
             "ctrl+l", "ctrl+n", "ctrl+t", "ctrl+r", "ctrl+d", "F5", "Escape"]


def start(origin: Origin, session: Session):
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", pid=shell.pid)
    session.focus(window)
    # Into the page, so the webview has the keyboard (the page focused its element before the window had focus).
    box = session.geometry(window)
    session.click(box.x + box.width // 2, box.y + box.height // 2)
    return shell


with Origin() as origin, Session(window_manager=True) as session:
    origin.route("/", PAGE.encode())
    shell = start(origin, session)
    assert origin.wait_report("ready", 30) == [1440, 900]

    session.key(*PAGE_KEYS)
    expected = [key.lower() for key in PAGE_KEYS]
    session.wait_until(lambda: origin.reports.get("keys") == expected, 15,
                       f"the page to get every key; it has {origin.reports.get('keys')}")

    session.key("F11")
    session.wait_until(lambda: origin.reports.get("size") == list(session.screen_size), 15,
                       f"the page to fill the screen; it is {origin.reports.get('size')}")
    session.key("F11")
    session.wait_until(lambda: origin.reports.get("size") == [1440, 900], 15,
                       f"the window's size back; it is {origin.reports.get('size')}")
    assert origin.reports["keys"] == expected, "F11 never reaches the page"

    session.key("ctrl+w")
    assert shell.wait_exit(30) == 0

    # A second start: Ctrl+Q ends the application the way the session asking it to quit does.
    shell = start(origin, session)
    session.key("ctrl+q")
    assert shell.wait_exit(30) == 0
