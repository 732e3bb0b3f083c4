"""pick_download_dir through the real folder dialog, driven with xdotool: the page keeps getting answers while
the dialog is up, a second pick while it is open gets the same choice from the one dialog, a chosen folder whose
name has a space is stored and answered, and a cancelled dialog answers null and changes nothing."""

import time
from pathlib import Path

from bridge_pages import page
from downloads import pref_file
from harness import Origin, Session
from shell import launch, wait_loaded

SCRIPT = """<script src="/__harness.js"></script><script>
const api = window.brivantDesktop;
const settle = (p) => p.then((v) => ({ok: v}), (e) => ({err: e}));
(async () => {
  const first = settle(api.invoke('pick_download_dir'));
  // Answered while the dialog is up.
  const during = await Promise.all([settle(api.invoke('get_download_dir')),
      settle(api.invoke('save_download', {filename: 'during.txt', bytes: new Uint8Array([1])}))]);
  const second = settle(api.invoke('pick_download_dir'));
  harness.report('during', during);
  harness.report('picked', await Promise.all([first, second]));
  harness.report('after-pick', await settle(api.invoke('get_download_dir')));
  harness.report('cancelled', await settle(api.invoke('pick_download_dir')));
  harness.report('after-cancel', await settle(api.invoke('get_download_dir')));
})();
</script>"""


def visible_windows(session: Session, pid: int) -> list[str]:
    return session.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ""],
                       check=False).stdout.split()


def wait_dialog(session: Session, shell, main: int) -> int:
    """The shell's other visible window: the folder dialog (it has no title of its own)."""
    def other():
        return next((int(w) for w in visible_windows(session, shell.pid) if int(w) != main), None)
    return session.wait_until(other, 30, "the folder dialog")


def wait_closed(session: Session, shell, dialog: int, timeout: float = 15) -> None:
    session.wait_until(lambda: str(dialog) not in visible_windows(session, shell.pid), timeout, "the dialog to close")


def choose(session: Session, shell, dialog: int, folder: Path) -> None:
    """Types `folder` into the dialog's location entry and accepts it. Under load the entry may not have the focus
    yet when the keys arrive, so the path is typed again (after a pause) while the dialog stays open."""
    for attempt in range(3):
        session.key("ctrl+l", window=dialog)
        if attempt > 0:
            time.sleep(0.5)
        session.type(str(folder))
        session.key("Return")
        try:
            wait_closed(session, shell, dialog, 10 if attempt < 2 else 15)
            return
        except TimeoutError:
            if attempt == 2:
                raise


with Origin() as origin, Session(window_manager=True) as session:
    chosen = Path(session.home) / "my downloads"
    chosen.mkdir()
    pref = pref_file(session.config_home)
    origin.route("/", page(SCRIPT, "pick"))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    main = session.find_window("^Brivant$", pid=shell.pid)

    dialog = wait_dialog(session, shell, main)
    # The page's other calls were answered while the dialog is open.
    during = origin.wait_report("during", 30)
    assert during == [{"ok": None}, {"ok": f"{session.downloads}/during.txt"}], during
    assert not pref.exists()
    choose(session, shell, dialog, chosen)
    assert origin.wait_report("picked", 30) == [{"ok": str(chosen)}, {"ok": str(chosen)}]
    assert origin.wait_report("after-pick", 10) == {"ok": str(chosen)}
    assert pref.read_bytes() == bytes(chosen), "the path alone, no line ending"

    dialog = wait_dialog(session, shell, main)
    session.key("Escape", window=dialog)
    assert origin.wait_report("cancelled", 30) == {"ok": None}
    assert origin.wait_report("after-cancel", 10) == {"ok": str(chosen)}
    assert pref.read_bytes() == bytes(chosen)
    assert shell.running(), shell.tail()
