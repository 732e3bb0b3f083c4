"""The window follows the desktop's light or dark appearance, read from the settings portal on the session bus: the
page's prefers-color-scheme matches it from its first script on (read before the window's first frame), with a
current portal (ReadOne) and an older one (Read only); a flip of the desktop's switch reaches the running page as a
`change` event; with no preference, or no portal at all, GTK's own setting (light) stays."""

from desktop_portal import DARK, LIGHT, NO_PREFERENCE, DesktopPortal
from harness import Origin, Session
from shell import launch, wait_loaded

PAGE = """<script src="/__harness.js"></script><script>
const dark = matchMedia('(prefers-color-scheme: dark)');
harness.report('at-start', dark.matches);
let changes = 0;
dark.addEventListener('change', (e) => harness.report('change-' + (++changes), e.matches));
</script>"""

READ = "org.freedesktop.appearance color-scheme"

# (what, portal: None or (colour scheme, Settings version), dark at start, the reads the portal answered, flip live)
STARTS = [
    ("no portal on the bus", None, False, [], False),
    ("dark, current portal", (DARK, 2), True, [f"ReadOne {READ}"], True),
    ("dark, older portal without ReadOne", (DARK, 1), True, [f"Read {READ}"], False),
    ("light", (LIGHT, 2), False, [f"ReadOne {READ}"], False),
    ("no preference", (NO_PREFERENCE, 2), False, [f"ReadOne {READ}"], False),
]

for what, served, dark_at_start, reads, flip in STARTS:
    with Origin() as origin, Session() as session:
        origin.route("/", PAGE.encode())
        portal = DesktopPortal(session, *served) if served else None
        shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        assert origin.wait_report("at-start", 30) is dark_at_start, what
        if portal:
            # GTK on Wayland reads the portal's other settings itself (ReadAll); the shell asks for the one key.
            ours = [read for read in portal.settings_reads() if read != "ReadAll"]
            assert ours == reads, (what, portal.settings_reads())
        if flip:
            # The user flips the desktop's switch while the window is open; no preference is GTK's own (light).
            for number, (scheme, dark) in enumerate([(LIGHT, False), (DARK, True), (NO_PREFERENCE, False)], 1):
                portal.set_color_scheme(scheme)
                assert origin.wait_report(f"change-{number}", 30) is dark, (number, scheme)
