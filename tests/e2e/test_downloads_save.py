"""save_download and the folder preference from JavaScript on the product page, in the real window, onto real
files: collisions, cleaned names, argument errors that write nothing, an empty file, a large file intact, the
preference file's variants, and a dangling link or another process's file at the target skipped, never written
through or overwritten."""

import hashlib
import os
from pathlib import Path

from downloads import bad_byte, missing, pref_file, steps_page, type_error
from harness import Origin, Session
from shell import launch, wait_loaded

# A Uint8Array at a top-level key travels beside the JSON as raw bytes, so a large export is saved whole.
LARGE = 64 << 20

LARGE_JS = f"""
const large = new Uint8Array({LARGE});
for (let i = 0, x = 2463534242; i < large.length; i++) {{
  x ^= x << 13; x ^= x >>> 17; x ^= x << 5; large[i] = x & 255;
}}
const largeHash = crypto.subtle.digest('SHA-256', large).then((d) =>
  Array.from(new Uint8Array(d), (b) => b.toString(16).padStart(2, '0')).join(''));
"""


def save(name: str, data: str = "new Uint8Array([104, 105])") -> str:
    return f"api.invoke('save_download', {{filename: {name!r}, bytes: {data}}})"


with Origin() as origin, Session() as session:
    downloads = Path(session.downloads)
    outside = Path(session.home) / "outside"
    outside.mkdir()
    chosen = Path(session.home) / "chosen folder"
    chosen.mkdir()
    pref = pref_file(session.config_home)
    (downloads / "taken.pdf").mkdir()  # a folder counts as taken
    (downloads / "link.txt").symlink_to(outside / "target.txt")  # dangling, pointing out of the folder

    def write_pref(content: bytes):
        def action():
            pref.parent.mkdir(parents=True, exist_ok=True)
            pref.write_bytes(content)
        return action

    def race():
        # Another process creates the name the next save takes first... as a link that the free-name test
        # reads as free: the save must move on rather than write through it or replace it.
        (downloads / "race.txt").symlink_to(outside / "race-target.txt")
        (downloads / "race (1).txt").write_bytes(b"theirs")

    setups = {
        "two-spaces": write_pref(b"  " + bytes(chosen) + b"\n"),
        "nbsp": write_pref("\u00a0".encode() + bytes(chosen) + "\u3000".encode()),
        "invalid-byte": write_pref(bytes(chosen) + b"\xff"),
        "blank": write_pref(b" \t\n"),
        "empty": write_pref(b""),
        "regular-file": write_pref(bytes(downloads / "report.pdf")),
        "deleted": write_pref(bytes(outside / "deleted")),
        "chosen": write_pref(bytes(chosen)),
        "race": race,
    }
    d = str(downloads)
    c = str(chosen)
    STEPS = [
        (None, "api.invoke('get_download_dir')", {"ok": None}),
        (None, save("report.pdf", "new Uint8Array([37, 80, 68, 70])"), {"ok": f"{d}/report.pdf"}),
        (None, save("report.pdf"), {"ok": f"{d}/report (1).pdf"}),
        (None, save("report.pdf"), {"ok": f"{d}/report (2).pdf"}),
        (None, save("taken.pdf"), {"ok": f"{d}/taken (1).pdf"}),
        (None, save("archive.tar.gz"), {"ok": f"{d}/archive.tar.gz"}),
        (None, save("archive.tar.gz"), {"ok": f"{d}/archive.tar (1).gz"}),
        (None, save("a/b:c*d?.txt"), {"ok": f"{d}/abcd.txt"}),
        (None, save("../../x"), {"ok": f"{d}/....x"}),
        (None, save(".."), {"ok": f"{d}/download (1)"}),
        (None, save(" \t\n"), {"ok": f"{d}/download"}),
        (None, save(" čđ #1 "), {"ok": f"{d}/ čđ #1 "}),
        (None, save("link.txt"), {"ok": f"{d}/link (1).txt"}),
        ("race", save("race.txt"), {"ok": f"{d}/race (2).txt"}),
        (None, save("empty.bin", "new Uint8Array(0)"), {"ok": f"{d}/empty.bin"}),
        (None, save("plain.bin", "[0, 1, 255]"), {"ok": f"{d}/plain.bin"}),
        # Saves made at once take their names in call order, the first one's larger write notwithstanding (bodies
        # under the size the shell reads at once; a larger body is read on a worker and may be routed later).
        (None, f"Promise.all([{save('order.bin', 'new Uint8Array(48 << 10)')}, {save('order.bin')}, "
               f"{save('order.bin', '[1]')}])",
         {"ok": [f"{d}/order.bin", f"{d}/order (1).bin", f"{d}/order (2).bin"]}),
        # Argument errors: nothing is written.
        (None, save("bad.bin", "[256]"), bad_byte(0, "256")),
        (None, save("bad.bin", "[0, -1]"), bad_byte(1, "-1")),
        (None, save("bad.bin", "[1.5]"), bad_byte(0, "1.5")),
        (None, save("bad.bin", "['a']"), bad_byte(0, '"a"')),
        (None, "api.invoke('save_download', {filename: 7, bytes: [1]})", type_error("filename", "number")),
        (None, "api.invoke('save_download', {filename: 7, bytes: [256]})", type_error("filename", "number")),
        (None, "api.invoke('save_download', {bytes: [1]})", missing("filename")),
        (None, "api.invoke('save_download', {filename: 'bad.bin'})", missing("bytes")),
        (None, "api.invoke('save_download', new Uint8Array([1, 2, 3]))",
         {"err": "invalid args `filename` for command `save_download`: command save_download expected a value for "
                 "key filename but the IPC call used a bytes payload"}),
        # A large file, its hash compared below.
        (None, "largeHash.then((hash) => api.invoke('save_download', {filename: 'large.bin', bytes: large})"
               ".then((path) => [path, hash]))", None),
        # The preference file's variants: read afresh on every call.
        ("two-spaces", "api.invoke('get_download_dir')", {"ok": c}),
        (None, save("in-chosen.txt"), {"ok": f"{c}/in-chosen.txt"}),
        ("nbsp", "api.invoke('get_download_dir')", {"ok": c}),
        ("invalid-byte", "api.invoke('get_download_dir')", {"ok": None}),
        (None, save("fallback.txt"), {"ok": f"{d}/fallback.txt"}),
        ("blank", "api.invoke('get_download_dir')", {"ok": None}),
        ("empty", "api.invoke('get_download_dir')", {"ok": None}),
        ("regular-file", "api.invoke('get_download_dir')", {"ok": None}),
        ("deleted", "api.invoke('get_download_dir')", {"ok": None}),
        (None, save("stale.txt"), {"ok": f"{d}/stale.txt"}),
        ("chosen", "api.invoke('get_download_dir')", {"ok": c}),
        (None, "api.invoke('reset_download_dir')", {"ok": None}),
        (None, "api.invoke('reset_download_dir')", {"ok": None}),
        (None, "api.invoke('get_download_dir')", {"ok": None}),
    ]
    origin.route("/", steps_page(origin, "saves", [(s, call) for s, call, _ in STEPS], setups, LARGE_JS))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    answers = origin.wait_report("saves", 170)
    assert len(answers) == len(STEPS), answers
    wrong = []
    for (setup, call, want), got in zip(STEPS, answers):
        if want is None:
            continue
        if not (want(got) if callable(want) else got == want):
            wrong.append(f"{setup} {call}: got {got!r}, want {want!r}")
    assert not wrong, "\n".join(wrong)

    # What is on disk: the contents, nothing from the refused calls, nothing through the links.
    assert (downloads / "report.pdf").read_bytes() == b"%PDF"
    assert (downloads / "report (1).pdf").read_bytes() == b"hi"
    assert (downloads / "empty.bin").read_bytes() == b""
    assert (downloads / "plain.bin").read_bytes() == b"\x00\x01\xff"
    assert [os.path.getsize(downloads / name) for name in ("order.bin", "order (1).bin", "order (2).bin")] == \
        [48 << 10, 2, 1]
    assert (downloads / "race (1).txt").read_bytes() == b"theirs"
    assert not (outside / "target.txt").exists() and not (outside / "race-target.txt").exists()
    assert (downloads / "link.txt").is_symlink() and (downloads / "race.txt").is_symlink()
    assert not list(downloads.glob("bad*")), list(downloads.iterdir())
    assert not list(outside.iterdir())
    large_path, page_hash = answers[STEPS.index(next(s for s in STEPS if s[2] is None))]["ok"]
    assert large_path == f"{d}/large.bin"
    assert os.path.getsize(large_path) == LARGE
    assert hashlib.sha256(Path(large_path).read_bytes()).hexdigest() == page_hash
    assert not pref.exists(), "reset deleted the preference file"
    assert shell.running(), shell.tail()
