"""pick_download_dir where no desktop portal is asked: the shell's own folder dialog opens as a window of its
own while the page keeps working, and closing it with Escape answers null and stores nothing."""

import subprocess

from bridge_pages import page
from downloads import pref_file
from harness import Origin, Session
from shell import launch, wait_loaded

SCRIPT = """<script src="/__harness.js"></script><script>
const api = window.brivantDesktop;
const settle = (p) => p.then((v) => ({ok: v}), (e) => ({err: e}));
(async () => {
  const picked = settle(api.invoke('pick_download_dir'));
  harness.report('during', await settle(api.invoke('get_download_dir')));
  harness.report('picked', await picked);
})();
</script>"""


def visible_windows(session: Session, pid: int) -> list[str]:
    # --all: a window must match every condition (xdotool's default is any one of them).
    return session.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid), "--name", ""],
                       check=False).stdout.split()


with Origin() as origin, Session(window_manager=True) as session:
    pref = pref_file(session.config_home)
    origin.route("/", page(SCRIPT, "dialog"))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    main = session.find_window("^Brivant$", pid=shell.pid)

    # The dialog has no title of its own: it is the shell's other visible window.
    dialog = session.wait_until(
        lambda: next((w for w in visible_windows(session, shell.pid) if int(w) != main), None), 30, "the dialog")
    assert origin.wait_report("during", 30) == {"ok": None}

    # Escape is pressed again while the dialog stays up: under load it can arrive before the dialog has the focus.
    def closed() -> bool:
        if dialog not in visible_windows(session, shell.pid):
            return True
        try:
            session.key("Escape", window=int(dialog))
        except subprocess.CalledProcessError:
            pass  # it closed in between: the next look sees it gone
        return False
    session.wait_until(closed, 30, "the dialog to close", interval=1)
    assert origin.wait_report("picked", 30) == {"ok": None}
    assert not pref.exists()
    assert shell.running(), shell.tail()
