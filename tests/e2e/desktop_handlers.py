"""The desktop's URL handlers inside a test session: a fake default browser that records every URL it is started
with, and the shell's own .desktop file installed into the session's XDG_DATA_HOME for its brivant: scheme."""

from __future__ import annotations

import re
import sys
from pathlib import Path

from harness import Session, config
from shell import IDENTIFIER

_RECORDER = """import sys
with open({path!r}, "a", encoding="utf-8") as out:
    out.write(" ".join(sys.argv[1:]) + "\\n")
"""


class RecordingHandler:
    """A .desktop file in the session's XDG_DATA_HOME, made the default handler for `mime_types` in mimeapps.list
    (it also declares `also_handles`, without being their default); each start appends what it was started with
    to a file."""

    def __init__(self, session: Session, name: str, mime_types: list[str], also_handles: tuple[str, ...] = ()) -> None:
        self.record = session.dir / f"{name}-opened.txt"
        script = session.dir / f"{name}.py"
        script.write_text(_RECORDER.format(path=str(self.record)))
        applications = session.data_home / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        (applications / f"{name}.desktop").write_text(
            f"[Desktop Entry]\nType=Application\nName={name}\n"
            f"Exec={sys.executable} {script} %u\n"
            f"MimeType={';'.join([*mime_types, *also_handles])};\nNoDisplay=true\n")
        mimeapps = session.config_home / "mimeapps.list"
        defaults = mimeapps.read_text() if mimeapps.exists() else "[Default Applications]\n"
        mimeapps.write_text(defaults + "".join(f"{mime}={name}.desktop\n" for mime in mime_types))

    def opened(self) -> list[str]:
        return self.record.read_text(encoding="utf-8").splitlines() if self.record.exists() else []

    def wait_opened(self, count: int, timeout: float = 30) -> list[str]:
        """What was opened so far, once there are at least `count` of them."""
        Session.wait_until(lambda: len(self.opened()) >= count, timeout, f"{count} URL(s) opened")
        return self.opened()


class FakeBrowser(RecordingHandler):
    """The default handler for http and https (declaring HTML too): records every URL it is started with."""

    def __init__(self, session: Session) -> None:
        super().__init__(session, "fake-browser", ["x-scheme-handler/http", "x-scheme-handler/https"], ("text/html",))


class FolderHandler(RecordingHandler):
    """The default handler for folders (what opens a folder where no file manager answers on the bus)."""

    def __init__(self, session: Session) -> None:
        super().__init__(session, "fake-folder-handler", ["inode/directory"])


def install_shell_desktop_file(session: Session) -> Path:
    """The build's .desktop file as installing the shell puts it into XDG_DATA_HOME/applications, with Exec naming
    the binary under test, and the MIME cache rebuilt as the desktop's packaging triggers do."""
    built = Path(config.shell_bin()).parent.parent / "packaging" / "linux" / f"{IDENTIFIER}.desktop"
    text = built.read_text(encoding="utf-8")
    assert re.search(r"^MimeType=x-scheme-handler/brivant;$", text, re.MULTILINE), text
    assert re.search(r"^Exec=\S+/brivant %u$", text, re.MULTILINE), text
    text = re.sub(r"^Exec=\S+", f"Exec={config.shell_bin()}", text, flags=re.MULTILINE)
    applications = session.data_home / "applications"
    applications.mkdir(parents=True, exist_ok=True)
    target = applications / built.name
    target.write_text(text)
    session.run(["update-desktop-database", str(applications)])
    return target

