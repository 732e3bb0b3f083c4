"""Downloads at their edges, in the real window: a body the server cuts short never lands as a whole file, names
lose the control and bidirectional characters that would make them lie, names the page did not choose never land
hidden (no leading dots, whether the server, the link or the URL named them), long names are shortened to what the
folder takes (and still land twice), a download link whose navigation the engine loses leaves the page working,
page-started downloads are announced by a desktop notification whose click shows the file in the file manager, and
save_download stays silent."""

import ctypes
import json
import os
import signal
import threading
import urllib.parse
from pathlib import Path

from desktop_handlers import FolderHandler
from desktop_notifications import close_all_and_read, configure_dunst, dunst_count, wait_displayed
from downloads import DownloadLinks, ended, network_process_lost, steps_page
from harness import Origin, Response, Session, config
from shell import TRACE, launch, wait_loaded

NAME_MAX = 255


def star(name: str) -> str:
    return "attachment; filename*=UTF-8''" + urllib.parse.quote(name, safe="")


def attachment(disposition: str, body: bytes):
    return lambda _request: Response(200, body, "application/octet-stream", {"Content-Disposition": disposition})


def octets(body: bytes):
    """A body that is no page, with no Content-Disposition: its name comes from the link's download attribute
    (DOWNLOAD_ATTRIBUTES) or from the URL's last segment."""
    return lambda _request: Response(200, body, "application/octet-stream")


def cut(name: str, headers: dict[str, str], raw: bytes):
    """A response whose body ends before its framing says it does; the connection is then closed."""
    return lambda _request: Response(200, b"", "application/octet-stream",
                                     {"Content-Disposition": f'attachment; filename="{name}"', **headers}, raw)


def soup_version() -> tuple[int, ...]:
    """The version of the network library the engine uses."""
    soup = ctypes.CDLL("libsoup-3.0.so.0")
    return tuple(getattr(soup, f"soup_get_{part}_version")() for part in ("major", "minor", "micro"))


# Whether the network library takes a chunked body that stops after a whole chunk, before the last (empty) one,
# for a cut: libsoup 3.2 (Debian 12) reads the closed connection as the body's end, 3.6 (Debian 13) reports
# "Connection terminated unexpectedly".
CHUNKED_CUT_AT_BOUNDARY_FAILS = soup_version() >= (3, 6)

LONG_254 = "b" * 250 + ".txt"
LONG_255 = "c" * 251 + ".txt"

# (path, response, the file that lands under Downloads or None when the download must fail, its content)
LINKS = [
    ("/files/bidi", attachment(star("invoice\u202etxt.exe"), b"x"), "invoicetxt.exe", b"x"),
    ("/files/escapes", attachment(star("a\x01b\x1bc.txt"), b"e"), "abc.txt", b"e"),
    ("/files/c1", attachment(star("d\u0085\u009be\u2066f\u200e.txt"), b"c"), "def.txt", b"c"),
    ("/files/nul", attachment("attachment; filename*=UTF-8''n%00ul.txt", b"n"), "nul.txt", b"n"),
    # A dot file is hidden from the user, who would think the download lost: leading dots go, wherever the name
    # came from; a name that is only dots is "download".
    ("/files/profile", attachment('attachment; filename=".profile"', b"p"), "profile", b"p"),
    ("/files/ellipsis", attachment(star("..\u2026tmp.txt"), b"t"), "\u2026tmp.txt", b"t"),
    ("/files/dots", attachment('attachment; filename="..."', b"d"), "download", b"d"),
    ("/files/hidden-segment/.notes.txt", octets(b"s"), "notes.txt", b"s"),
    ("/files/attribute", octets(b"a"), "bashrc", b"a"),
    ("/files/256", attachment(star("k" * 252 + ".bin"), b"6"), "k" * 251 + ".bin", b"6"),
    ("/files/300", attachment(star("l" * 296 + ".bin"), b"3"), "l" * 251 + ".bin", b"3"),
    ("/files/5000", attachment(star("m" * 4996 + ".bin"), b"5"), "m" * 251 + ".bin", b"5"),
    ("/files/multibyte", attachment(star("č" * 200 + ".txt"), b"m"), "č" * 125 + ".txt", b"m"),
    ("/files/255", attachment(star(LONG_255), b"1"), LONG_255, b"1"),
    ("/files/255", attachment(star(LONG_255), b"1"), "c" * 247 + " (1).txt", b"1"),
    ("/files/254", attachment(star(LONG_254), b"2"), LONG_254, b"2"),
    ("/files/254", attachment(star(LONG_254), b"2"), "b" * 247 + " (1).txt", b"2"),
    # Framed by Content-Length and cut short, the connection closed cleanly: the engine reports a finished download;
    # the shell compares the bytes that came with the length announced.
    ("/files/short", cut("short.bin", {"Content-Length": "100"}, b"only ten b"), None, None),
    # Chunked and cut inside a chunk: the network library reports the connection's end.
    ("/files/chunked-cut", cut("cut.bin", {"Transfer-Encoding": "chunked"}, b"5\r\nfirst\r\n6\r\nsec"), None, None),
    # Chunked and cut after a whole chunk, before the last (empty) one: an older network library takes the closed
    # connection for the body's end (its chunked reader returns end-of-stream when the next chunk-size line meets
    # end of input) and the engine reports a finished download; nothing the engine tells the shell then differs
    # from a whole body. A newer one reports the cut and the download fails (CHUNKED_CUT_AT_BOUNDARY_FAILS).
    ("/files/chunked-boundary", cut("boundary.bin", {"Transfer-Encoding": "chunked"},
                                    b"5\r\nfirst\r\n6\r\nsecond\r\n"),
     *((None, None) if CHUNKED_CUT_AT_BOUNDARY_FAILS else ("boundary.bin", b"firstsecond"))),
    # Neighbour that works: a complete chunked body lands.
    ("/files/chunked-whole", lambda _r: Response(200, b"", "application/octet-stream",
                                                 {"Content-Disposition": 'attachment; filename="whole.bin"',
                                                  "Transfer-Encoding": "chunked"},
                                                 b"5\r\nfirst\r\n6\r\nsecond\r\n0\r\n\r\n"),
     "whole.bin", b"firstsecond"),
]

# The download attribute of the link to a path (no attribute for the others).
DOWNLOAD_ATTRIBUTES = {"/files/attribute": ".bashrc"}

with Origin() as origin, Session() as session:
    configure_dunst(session)
    downloads = Path(session.downloads)
    hrefs = []
    for number, (path, handler, _, _) in enumerate(LINKS):
        origin.route(f"/{number}{path}", handler)  # the path's own last segment stays the URL's
        hrefs.append((f"/{number}{path}", DOWNLOAD_ATTRIBUTES.get(path)))
    links = DownloadLinks(origin, hrefs)
    shell = links.shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    assert origin.wait_report("clicked", 90) == len(LINKS)
    session.wait_until(lambda: len(ended(shell)) >= len(LINKS), 60, "every download to end")
    outcomes = ended(shell)
    expected = [("failed" if name is None else str(downloads / name)) for _, _, name, _ in LINKS]
    got = [("failed" if o.startswith("failed ") else o) for o in outcomes]
    assert got == expected, "\n".join(f"{g!r} / {e!r}" for g, e in zip(got, expected) if g != e)
    for _, _, name, content in LINKS:
        if name is not None:
            assert (downloads / name).read_bytes() == content, name
            assert len(name.encode()) <= NAME_MAX
    landed = sorted(p.name for p in downloads.iterdir())
    assert landed == sorted(n for _, _, n, _ in LINKS if n is not None), landed
    assert "cut.bin" not in landed

    # One notification per download: "Preuzeto: <name>" with the folder, or why it failed.
    texts = sorted((e["summary"], e["body"]) for e in close_all_and_read(session, len(LINKS)))
    for _, _, name, _ in LINKS:
        if name is not None:
            assert (f"Preuzeto: {name}", f"U folderu {downloads}") in texts, (name, texts)
    failures = [t for t in texts if t[0].startswith("Preuzimanje nije uspelo")]
    cut_names = ["cut.bin", "short.bin"] + (["boundary.bin"] if CHUNKED_CUT_AT_BOUNDARY_FAILS else [])
    assert failures == [(f"Preuzimanje nije uspelo: {name}",
                         "Veza sa serverom je prekinuta pre nego što je ceo fajl stigao.")
                        for name in sorted(cut_names)], failures
    assert shell.running(), shell.tail()


# The engine's network process ends while a download link's navigation waits for its response. WebKitGTK 2.52 and
# 2.54 with libsoup 3.6 (Debian 13) end it by themselves now and then while a page's links turn into downloads, the
# bare webview as well (its heap found corrupted: "malloc_consolidate(): unaligned fastbin chunk detected", or
# libsoup's criticals about a session feature that is no object, then the web process's "WebKit encountered an
# internal error"); 2.50 (Debian 12) was not seen to. Either engine starts a new network process, but the web process
# never reaches it: the engine's error page takes the application's place, and a page left in place could load
# nothing more. The shell ends that web process, which reloads the page; the page clicks the link again, as its user
# would, and the file lands.
def network_processes(root: int) -> set[int]:
    """The engine's network processes under the process `root`."""
    parents, names = {}, {}
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/stat", encoding="utf-8", errors="replace") as stat:
                text = stat.read()
        except OSError:  # gone meanwhile
            continue
        pid = int(entry)
        names[pid] = text[text.index("(") + 1:text.rindex(")")]
        parents[pid] = int(text[text.rindex(")") + 2:].split()[1])
    def under(pid: int) -> bool:
        while pid in parents and pid != root:
            pid = parents[pid]
        return pid == root
    return {pid for pid, name in names.items() if name.startswith("WebKitNetwork") and under(pid)}


with Origin() as origin, Session() as session:
    configure_dunst(session)
    arrived, answer = threading.Event(), threading.Event()

    def held_once(_request):
        if not arrived.is_set():  # the first request waits until the network process that sent it is gone
            arrived.set()
            answer.wait(30)
        return attachment('attachment; filename="late.bin"', b"late")(_request)
    origin.route("/files/late", held_once)
    links = DownloadLinks(origin, [("/files/late", None)])
    shell = links.shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    assert arrived.wait(30)
    (first,) = network_processes(shell.pid)
    os.kill(first, signal.SIGKILL)
    session.wait_until(lambda: ended(shell), 60, "the download clicked again to end")
    answer.set()
    landed = Path(session.downloads) / "late.bin"
    assert ended(shell) == [str(landed)] and landed.read_bytes() == b"late", ended(shell)
    assert network_process_lost(shell) == [origin.url("/")], network_process_lost(shell)
    assert f"{TRACE}web-process-terminated ended" in shell.stderr_lines, shell.tail()
    assert len(origin.requests("/")) == 2 and len(origin.requests("/files/late")) == 2
    # No error page was shown: the only page the window loaded is the product page.
    finished = [line for line in shell.stderr_lines if line.startswith(TRACE + "load-finished ")]
    assert finished == [f"{TRACE}load-finished {origin.url('/')}"] * len(finished), finished
    assert len(network_processes(shell.pid)) == 1
    assert shell.running(), shell.tail()


# save_download: the same cleaning, but the page's own name keeps its leading dots; a name too long on its own keeps the write error (the page chose it), a long
# name that fits lands twice; and nothing is announced.
def save(name: str) -> str:
    return f"api.invoke('save_download', {{filename: {json.dumps(name)}, bytes: [104, 105]}})"


with Origin() as origin, Session() as session:
    configure_dunst(session)
    d = session.downloads
    STEPS = [
        (save("invoice\u202etxt.exe"), {"ok": f"{d}/invoicetxt.exe"}),
        (save("a\x01b\x1bc\x7f\u0085.txt"), {"ok": f"{d}/abc.txt"}),
        # The page chose this name: its leading dot stays.
        (save(".profile"), {"ok": f"{d}/.profile"}),
        (save(LONG_254), {"ok": f"{d}/{LONG_254}"}),
        (save(LONG_254), {"ok": f"{d}/{'b' * 247} (1).txt"}),
        (save(LONG_255), {"ok": f"{d}/{LONG_255}"}),
        (save(LONG_255), {"ok": f"{d}/{'c' * 247} (1).txt"}),
        (save(LONG_255), {"ok": f"{d}/{'c' * 247} (2).txt"}),
        (save("e" * 252 + ".txt"), {"err": "Pisanje nije uspelo: File name too long"}),
    ]
    origin.route("/", steps_page(origin, "saves", [(None, call) for call, _ in STEPS], {}))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    answers = origin.wait_report("saves", 60)
    wrong = [f"{call}: got {got!r}, want {want!r}" for (call, want), got in zip(STEPS, answers) if got != want]
    assert not wrong, "\n".join(wrong)
    assert not ended(shell)
    assert dunst_count(session) == 0 and dunst_count(session, "history") == 0
    assert shell.running(), shell.tail()


# A click on the notification shows the file in the file manager (ShowItems with its URI); with no file manager on
# the bus, the folder opens with its default handler.
def show_items_calls(manager) -> list[str]:
    return [line[len("ShowItems "):] for line in manager.stdout_lines if line.startswith("ShowItems ")]


def click_the_notice(with_file_manager: bool) -> None:
    with Origin() as origin, Session() as session:
        configure_dunst(session)
        folder_handler = FolderHandler(session)
        manager = session.launch(config.file_manager_bin()) if with_file_manager else None
        if manager is not None:
            manager.wait_stdout(r"^ready$", 15)
        origin.route("/files/one", attachment('attachment; filename="one.txt"', b"one"))
        links = DownloadLinks(origin, [("/files/one", None)])
        shell = links.shell = launch(session)
        wait_loaded(shell, origin.url("/"))
        session.wait_until(lambda: ended(shell), 60, "the download to end")
        landed = Path(session.downloads) / "one.txt"
        assert ended(shell) == [str(landed)], ended(shell)
        wait_displayed(session, 1)
        session.run(["dunstctl", "action", "0"])
        if manager is not None:
            calls = session.wait_until(lambda: show_items_calls(manager) or None, 15, "a ShowItems call")
            assert calls[0].startswith(f"(['{landed.as_uri()}'], "), calls
            assert folder_handler.opened() == []
        else:
            opened = folder_handler.wait_opened(1)
            folder = Path(session.downloads)
            assert opened in ([folder.as_uri()], [str(folder)]), opened  # GIO may hand a local file over as a path
        assert shell.running(), shell.tail()


click_the_notice(with_file_manager=True)
click_the_notice(with_file_manager=False)
