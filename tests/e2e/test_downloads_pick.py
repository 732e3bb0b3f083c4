"""pick_download_dir through the folder chooser, answered as the user would through the desktop portal: the page
keeps getting answers while the chooser is open, a second pick while it is open joins it (one chooser, the same
choice), a folder whose name has a space is stored and answered, and a cancelled chooser, a chooser ended otherwise
and a folder that is not on this machine all answer null and change nothing."""

from pathlib import Path

from bridge_pages import page
from downloads import pref_file
from desktop_portal import CANCELLED, CHOSEN, ENDED, USE_PORTALS, DesktopPortal
from harness import Origin, Session
from shell import launch, wait_loaded

SCRIPT = """<script src="/__harness.js"></script><script>
const api = window.brivantDesktop;
const settle = (p) => p.then((v) => ({ok: v}), (e) => ({err: e}));
(async () => {
  const first = settle(api.invoke('pick_download_dir'));
  // Answered while the chooser is open.
  const during = await Promise.all([settle(api.invoke('get_download_dir')),
      settle(api.invoke('save_download', {filename: 'during.txt', bytes: new Uint8Array([1])}))]);
  const second = settle(api.invoke('pick_download_dir'));
  // Calls reach the shell in order: once a later one is answered, the second pick has joined the open chooser.
  await api.invoke('get_download_dir');
  harness.report('during', during);
  harness.report('picked', await Promise.all([first, second]));
  harness.report('after-pick', await settle(api.invoke('get_download_dir')));
  for (const name of ['cancelled', 'ended', 'remote']) {
    harness.report(name, await settle(api.invoke('pick_download_dir')));
    harness.report('after-' + name, await settle(api.invoke('get_download_dir')));
  }
})();
</script>"""

with Origin() as origin, Session() as session:
    chosen = Path(session.home) / "my downloads"
    chosen.mkdir()
    pref = pref_file(session.config_home)
    origin.route("/", page(SCRIPT, "pick"))
    portal = DesktopPortal(session)
    shell = launch(session, env=USE_PORTALS)
    wait_loaded(shell, origin.url("/"))

    # A folder chooser with no title, no parent window, no starting folder: one folder, nothing else.
    call = portal.wait_call(1)
    assert call.startswith("('', '', {"), call
    assert "'directory': <true>" in call and "'multiple': <false>" in call, call
    assert "current_folder" not in call and "filters': <@a(sa(us)) []>" in call, call

    during = origin.wait_report("during", 30)
    assert during == [{"ok": None}, {"ok": f"{session.downloads}/during.txt"}], during
    assert not pref.exists()
    portal.answer(CHOSEN, [chosen.as_uri()])
    assert origin.wait_report("picked", 30) == [{"ok": str(chosen)}, {"ok": str(chosen)}]
    assert origin.wait_report("after-pick", 10) == {"ok": str(chosen)}
    assert pref.read_bytes() == bytes(chosen), "the path alone, no line ending"

    answers = {"cancelled": (CANCELLED, []), "ended": (ENDED, []),
               "remote": (CHOSEN, ["sftp://files.example.invalid/shared"])}
    for number, (name, (response, uris)) in enumerate(answers.items(), start=2):
        portal.wait_call(number)
        portal.answer(response, uris)
        assert origin.wait_report(name, 30) == {"ok": None}, name
        assert origin.wait_report("after-" + name, 10) == {"ok": str(chosen)}, name
        assert pref.read_bytes() == bytes(chosen), name

    assert len(portal.calls()) == 4, "the second pick joined the first chooser"
    assert shell.running(), shell.tail()
