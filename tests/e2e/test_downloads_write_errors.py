"""Writes that fail give "Pisanje nije uspelo: {}" and leave no file: a full file system part-way through the
write, a read-only one (both small tmpfs mounts, where the test may make them), and a file-size limit (the shell
gets EFBIG from the write rather than dying of SIGXFSZ). The shell goes on saving afterwards.

The file-size limit is put on the running shell process alone (prlimit --pid), as `ulimit -f` would: WebKit's
helper processes and the window's shared-memory buffers need files larger than a small limit."""

import contextlib
import subprocess
from pathlib import Path

from downloads import pref_file, steps_page
from harness import Origin, Session
from shell import launch, wait_loaded

FILE_SIZE_LIMIT = 8 << 20


@contextlib.contextmanager
def tmpfs(folder: Path, options: str):
    """A tmpfs at `folder`, or None when this test may not mount one."""
    folder.mkdir()
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", str(folder)], capture_output=True)
    try:
        yield folder if done.returncode == 0 else None
    finally:
        if done.returncode == 0:
            subprocess.run(["umount", "-l", str(folder)], check=False)


def save(name: str, size: int) -> str:
    return f"api.invoke('save_download', {{filename: {name!r}, bytes: new Uint8Array({size}).fill(7)}})"


with Origin() as origin, Session() as session, \
        tmpfs(Path(session.home) / "small", "size=256k") as small, \
        tmpfs(Path(session.home) / "readonly", "ro,size=64k") as readonly:
    downloads = Path(session.downloads)
    pref = pref_file(session.config_home)

    def prefer(folder):
        def action():
            pref.parent.mkdir(parents=True, exist_ok=True)
            pref.write_bytes(bytes(folder))
        return action

    shell = None

    def limit_file_size():
        subprocess.run(["prlimit", "--pid", str(shell.pid), f"--fsize={FILE_SIZE_LIMIT}"], check=True)

    setups = {"limit": limit_file_size}
    steps = [
        ("limit", save("over-limit.bin", FILE_SIZE_LIMIT + (1 << 20)), {"err": "Pisanje nije uspelo: File too large"}),
        (None, save("after.bin", 1000), {"ok": f"{downloads}/after.bin"}),
    ]
    if small is not None:
        setups["small"] = prefer(small)
        steps += [("small", save("full.bin", 1 << 20), {"err": "Pisanje nije uspelo: No space left on device"}),
                  (None, save("fits.bin", 1000), {"ok": f"{small}/fits.bin"})]
    if readonly is not None:
        setups["readonly"] = prefer(readonly)
        steps += [("readonly", save("ro.bin", 10), {"err": "Pisanje nije uspelo: Read-only file system"})]
    if small is None or readonly is None:
        print("no tmpfs mounts here: only the file-size limit is tried")

    origin.route("/", steps_page(origin, "errors", [(s, c) for s, c, _ in steps], setups))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    answers = origin.wait_report("errors", 90)
    assert answers == [want for _, _, want in steps], answers
    assert sorted(p.name for p in downloads.iterdir()) == ["after.bin"], list(downloads.iterdir())
    if small is not None:
        assert sorted(p.name for p in small.iterdir()) == ["fits.bin"], list(small.iterdir())
    if readonly is not None:
        assert not list(readonly.iterdir())
    assert shell.running(), shell.tail()
