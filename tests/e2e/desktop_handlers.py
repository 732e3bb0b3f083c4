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


class FakeBrowser:
    """A .desktop file in the session's XDG_DATA_HOME, made the default handler for http and https in mimeapps.list;
    each start appends the URL it got to a file."""

    def __init__(self, session: Session) -> None:
        self.record = session.dir / "fake-browser-opened.txt"
        script = session.dir / "fake-browser.py"
        script.write_text(_RECORDER.format(path=str(self.record)))
        applications = session.data_home / "applications"
        applications.mkdir(parents=True, exist_ok=True)
        (applications / "fake-browser.desktop").write_text(
            "[Desktop Entry]\nType=Application\nName=Fake Browser\n"
            f"Exec={sys.executable} {script} %u\n"
            "MimeType=x-scheme-handler/http;x-scheme-handler/https;text/html;\nNoDisplay=true\n")
        (session.config_home / "mimeapps.list").write_text(
            "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\n"
            "x-scheme-handler/https=fake-browser.desktop\n")

    def opened(self) -> list[str]:
        return self.record.read_text(encoding="utf-8").splitlines() if self.record.exists() else []

    def wait_opened(self, count: int, timeout: float = 30) -> list[str]:
        """The URLs opened so far, once there are at least `count` of them."""
        Session.wait_until(lambda: len(self.opened()) >= count, timeout, f"{count} URL(s) in the fake browser")
        return self.opened()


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

