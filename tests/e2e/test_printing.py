"""The page's window.print() opens the system's print dialog (GTK's) for the page's window, set over it. The page's
script is not held while the dialog is up (the engine returns from print() at once), and cancelling the dialog
leaves the window working: the page's call after it is answered, and the next print() opens the dialog again. X11
only: print() from a page's own click, which the harness gives on X11."""

import re
import subprocess

from bridge_pages import page
from harness import Origin, Session
from shell import launch, wait_loaded

COLOUR = (0x5A, 0x4F, 0xE5)

PAGE = f"""<style>
html, body {{ margin: 0; height: 100%; }}
button {{ width: 100vw; height: 100vh; border: 0; background: rgb{COLOUR}; font-size: 40px; }}
</style>
<button id="print">print</button>
<script src="/__harness.js"></script><script>
const api = window.brivantDesktop;
let clicks = 0;
document.getElementById('print').addEventListener('click', async () => {{
  const n = ++clicks;
  harness.report('clicked-' + n, true);
  window.print();
  harness.report('returned-' + n, true);
  harness.report('answered-' + n, await api.invoke('get_download_dir').then((v) => ({{ok: v}}), (e) => ({{err: e}})));
}});
</script>"""


def x_id(text: str) -> int:
    return int(re.search(r"0x[0-9a-f]+", text).group(0), 16)


with Origin() as origin, Session(window_manager=True) as session:
    origin.route("/", page(PAGE, "print"))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", pid=shell.pid)
    box = session.geometry(window)

    for number in (1, 2):
        session.wait_colour(window, 100, 100, COLOUR, 30)  # painted, and no dialog over it
        session.click(box.x + 100, box.y + 100)
        assert origin.wait_report(f"clicked-{number}", 30) is True
        dialog = session.find_window("^Print$", 60, pid=shell.pid)
        assert x_id(session.window_property(dialog, "WM_TRANSIENT_FOR")) == window, "over the page's window"
        # The page goes on while the dialog is up.
        assert origin.wait_report(f"answered-{number}", 30) == {"ok": None}
        assert origin.reports[f"returned-{number}"] is True

        # Escape is pressed again while the dialog stays up: under load it can arrive before the dialog has the focus.
        def closed() -> bool:
            if str(dialog) not in session.run(["xdotool", "search", "--all", "--onlyvisible", "--pid",
                                               str(shell.pid), "--name", "^Print$"], check=False).stdout.split():
                return True
            try:
                session.key("Escape", window=dialog)
            except subprocess.SubprocessError:
                pass  # it closed in between: the next look sees it gone
            return False
        session.wait_until(closed, 60, "the print dialog to close", interval=2)

    assert shell.running(), shell.tail()
