"""The desktop portal on the test's session bus: the stand-in (tests/e2e/portal/) serving the file chooser and the
appearance setting. The test reads each OpenFile call and answers it as the user would, and sets the desktop's
colour scheme before the shell starts or flips it while it runs."""

from __future__ import annotations

from harness import Session, config

# GTK asks the desktop portal for its file dialogs when told to (or when sandboxed).
USE_PORTALS = {"GDK_DEBUG": "portals"}

CHOSEN, CANCELLED, ENDED = 0, 1, 2

# org.freedesktop.appearance color-scheme
NO_PREFERENCE, DARK, LIGHT = 0, 1, 2


class DesktopPortal:
    """The stand-in portal, started in `session`; it owns org.freedesktop.portal.Desktop once constructed.
    `settings_version=1` serves the older Settings interface (Read, no ReadOne)."""

    def __init__(self, session: Session, color_scheme: int = NO_PREFERENCE, settings_version: int = 2) -> None:
        self.session = session
        self.process = session.launch(config.desktop_portal_bin(), ["--color-scheme", str(color_scheme),
                                                                    "--settings-version", str(settings_version)])
        self.process.wait_stdout(r"^ready$", 15)

    def calls(self) -> list[str]:
        """The arguments of every OpenFile call so far, in GVariant text form, oldest first."""
        return [line[len("OpenFile "):] for line in self.process.stdout_lines if line.startswith("OpenFile ")]

    def wait_call(self, number: int, timeout: float = 30) -> str:
        """The arguments of the `number`th OpenFile call (1 is the first), waiting for it."""
        self.session.wait_until(lambda: len(self.calls()) >= number, timeout, f"OpenFile call {number}")
        return self.calls()[number - 1]

    def answer(self, response: int, uris: list[str] = (), current_filter: int | None = None) -> None:
        """Answers the oldest open request, as its dialog closing would: the chosen files (any number) and, when
        `current_filter` is given, the filter the user left selected (an index into the call's own "filters")."""
        quoted = ("'" + uri.replace("\\", "\\\\").replace("'", "\\'") + "'" for uri in uris)
        listed = "[" + ", ".join(quoted) + "]" if uris else "@as []"
        # Typed, so that gdbus does not take "-1" for an option.
        self._call("Answer", str(response), listed, f"int32 {-1 if current_filter is None else current_filter}")

    def settings_reads(self) -> list[str]:
        """Every read of a setting so far, as "<method> <namespace> <key>" ("ReadAll" for ReadAll)."""
        return [line for line in self.process.stdout_lines if line.split(" ")[0] in ("Read", "ReadOne", "ReadAll")]

    def set_color_scheme(self, color_scheme: int) -> None:
        """Changes the desktop's colour scheme and announces it (SettingChanged), as the user's switch does."""
        self._call("SetColorScheme", str(color_scheme))

    def _call(self, method: str, *args: str) -> None:
        self.session.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.portal.Desktop",
                          "--object-path", "/org/freedesktop/portal/desktop", "--method",
                          f"test.DesktopPortal.{method}", *args])
