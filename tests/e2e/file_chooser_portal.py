"""The folder chooser as a desktop portal: the stand-in portal (tests/e2e/portal/) on the test's session bus, and
the shell told to ask portals for its dialogs. The test reads each OpenFile call and answers it as the user would."""

from __future__ import annotations

from harness import Session, config

# GTK asks the desktop portal for its file dialogs when told to (or when sandboxed).
USE_PORTALS = {"GDK_DEBUG": "portals"}

CHOSEN, CANCELLED, ENDED = 0, 1, 2


class FileChooserPortal:
    """The stand-in portal, started in `session`; it owns org.freedesktop.portal.Desktop once constructed."""

    def __init__(self, session: Session) -> None:
        self.session = session
        self.process = session.launch(config.file_chooser_portal_bin())
        self.process.wait_stdout(r"^ready$", 15)

    def calls(self) -> list[str]:
        """The arguments of every OpenFile call so far, in GVariant text form, oldest first."""
        return [line[len("OpenFile "):] for line in self.process.stdout_lines if line.startswith("OpenFile ")]

    def wait_call(self, number: int, timeout: float = 30) -> str:
        """The arguments of the `number`th OpenFile call (1 is the first), waiting for it."""
        self.session.wait_until(lambda: len(self.calls()) >= number, timeout, f"OpenFile call {number}")
        return self.calls()[number - 1]

    def answer(self, response: int, uris: list[str] = ()) -> None:
        """Answers the oldest open request, as its dialog closing would."""
        quoted = ("'" + uri.replace("\\", "\\\\").replace("'", "\\'") + "'" for uri in uris)
        listed = "[" + ", ".join(quoted) + "]" if uris else "@as []"
        self.session.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                          "--object-path", "/org/freedesktop/portal/desktop",
                          "--method", "test.FileChooserPortal.Answer", str(response), listed])
