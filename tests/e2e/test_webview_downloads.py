"""Downloads the webview starts by itself land complete in the Downloads folder under the name the server or page
suggested (Content-Disposition filename* then filename, then the download attribute, then the URL's last segment),
cleaned like save_download's names, made free by the "name (n).ext" rule, never overwriting, with no temporary
file left behind. A download that fails part-way (a full file system, where the test may mount one) leaves
nothing either."""

import contextlib
import subprocess
from pathlib import Path

from desktop_notifications import close_all_and_read, configure_dunst
from downloads import DownloadLinks, ended
from harness import Origin, Response, Session
from shell import launch, wait_loaded

LINKS = [
    # (href, download attribute or None, expected file name, expected content)
    ("/files/attachment", None, "report.csv", b"a,b\n"),
    ("/files/attachment", None, "report (1).csv", b"a,b\n"),
    ("/files/star", None, "čuđ.txt", b"star"),
    ("/files/escape", None, "evil.txt", b"evil"),
    ("/files/plain.bin", None, "plain.bin", b"\x00\x01"),
    ("/files/plain.bin", "named.txt", "named.txt", b"\x00\x01"),
    # The engine hands the attribute over already cut to its last segment, ':' made '_'.
    ("/files/plain.bin", "a/b:c.txt", "b_c.txt", b"\x00\x01"),
    ("/files/exists", None, "exists (1).txt", b"new"),
    ("blob", "from-blob.txt", "from-blob.txt", b"blob body"),
    ("blob", "", "download", b"blob body"),
    ("data:text/plain,data%20body", "from-data.txt", "from-data.txt", b"data body"),
]

@contextlib.contextmanager
def small_tmpfs(folder: Path):
    """A 256 KiB tmpfs over `folder`, or None when this test may not mount one."""
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", str(folder)], capture_output=True)
    try:
        yield folder if done.returncode == 0 else None
    finally:
        if done.returncode == 0:
            subprocess.run(["umount", "-l", str(folder)], check=False)


def attachment(disposition: str, body: bytes, content_type: str = "text/csv"):
    return lambda _request: Response(200, body, content_type, {"Content-Disposition": disposition})


with Origin() as origin, Session() as session:
    downloads = Path(session.downloads)
    (downloads / "exists.txt").write_bytes(b"mine")
    origin.route("/files/attachment", attachment('attachment; filename="report.csv"', b"a,b\n"))
    origin.route("/files/star", attachment("attachment; filename=\"plain.txt\"; filename*=UTF-8''%C4%8Du%C4%91.txt",
                                           b"star", "text/plain"))
    origin.route("/files/escape", attachment('attachment; filename="../../evil.txt"', b"evil", "text/plain"))
    origin.route("/files/exists", attachment('attachment; filename="exists.txt"', b"new", "text/plain"))
    origin.route("/files/plain.bin", b"\x00\x01", "application/octet-stream")
    links = DownloadLinks(origin, [(href, name) for href, name, _, _ in LINKS])
    shell = links.shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    assert origin.wait_report("clicked", 60) == len(LINKS)
    session.wait_until(lambda: len(ended(shell)) >= len(LINKS), 60, "every download to end")
    outcomes = ended(shell)
    assert not [o for o in outcomes if o.startswith("failed")], outcomes
    assert sorted(outcomes) == sorted(str(downloads / name) for _, _, name, _ in LINKS), outcomes
    for _, _, name, content in LINKS:
        assert (downloads / name).read_bytes() == content, name
    assert (downloads / "exists.txt").read_bytes() == b"mine"
    assert sorted(p.name for p in downloads.iterdir()) == sorted([n for _, _, n, _ in LINKS] + ["exists.txt"]), \
        sorted(p.name for p in downloads.iterdir())
    assert not list(Path(session.home).parent.glob("**/.partial-*"))
    assert shell.running(), shell.tail()

# A download larger than the file system holding the Downloads folder fails part-way: no file, no temporary, and
# the notification says the file could not be written.
with Origin() as origin, Session() as session, small_tmpfs(Path(session.downloads)) as downloads:
    if downloads is None:
        print("no tmpfs mount here: the part-way failure is not tried")
    else:
        origin.route("/files/big", attachment('attachment; filename="big.bin"', bytes(1 << 20), "application/zip"))
        configure_dunst(session)
        links = DownloadLinks(origin, [("/files/big", None)])
        shell = links.shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        session.wait_until(lambda: ended(shell), 60, "the download to end")
        assert ended(shell)[0].startswith("failed "), ended(shell)
        assert not list(downloads.iterdir()), list(downloads.iterdir())
        notice = close_all_and_read(session, 1)[0]
        assert (notice["summary"], notice["body"]) == (
            "Preuzimanje nije uspelo: big.bin", "Fajl nije mogao da se upiše u folder za preuzimanja."), notice
        assert shell.running(), shell.tail()
