#!/usr/bin/env python3
"""Start-up of the shell against bare programs, in one run: the window on screen, the page loaded, the UI
process's memory, and a second start handing its link to the running instance.

Window: exec -> the first paint into the program's top-level window (seen from outside by brivant-window-watch,
an X client that watches the display for mapped windows and their first damage), the shell against a bare GTK 4
window (gtk_application_window_new + gtk_window_present, nothing else). Bar: <= 1.1x.

Page: exec -> the first finished main-frame load of the same page of the local test origin (the shell's
"brivant-trace: load-finished", the bare window's "bare: load-finished"), the shell against a bare GTK 4 +
WebKitGTK window. Bar: <= 1.05x. Memory: the UI process's peak resident set (VmHWM) one second after that load.
Bar: <= bare + 10 MiB.

Each of the three programs is started in turn, alternating the order, under the end-to-end harness (own Xvfb,
private bus, temporary HOME), with GSK_RENDERER unset (GTK picks its renderer) and with GSK_RENDERER=cairo; each
renderer setting gets one warm-up run per program that is not counted. The machine may be shared: figures are
medians and minimums of alternating runs.

Hand-over: with the shell and a bare GApplication (brivant-bare-handover, G_APPLICATION_HANDLES_OPEN) each
running, a second `brivant <link>` and a second `brivant-bare-handover <link>` are started in turn: exec -> the
second instance's exit (status 0), and exec -> the running instance acting on the link (the shell's trace of the
navigation to the return page, the bare program's "bare-handover: open"). Bar: the shell's exec -> exit <= 100 ms.

    bench/startup.py --bare BIN --bare-window BIN --bare-handover BIN --window-watch BIN \\
                     --cert PEM --key PEM --origin https://brivant.localhost:47443 [--shell BIN]

(the bench-startup build target passes all of these).
"""

from __future__ import annotations

import argparse
import re
import statistics
import sys
import time
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Origin, Process, Session, config  # noqa: E402

WINDOW_BAR = 1.1  # shell exec -> window painted / bare GTK window's
PAGE_BAR = 1.05  # shell exec -> page loaded / bare WebKitGTK window's
RSS_BAR_MIB = 10.0  # shell RSS - bare WebKitGTK window's RSS
HANDOVER_BAR_MS = 100.0  # second shell's exec -> exit
SETTLE_S = 1.0  # after the load: the first paint and its allocations belong to the figure

PAGE = """<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Brivant</title>
<style>
  html, body { margin: 0; height: 100%; font-family: system-ui, sans-serif; }
  body { display: grid; place-items: center; background: #5A4FE5; color: #fff; }
  main { max-width: 40rem; padding: 2rem; }
  h1 { font-weight: 600; }
</style></head>
<body><main><h1>Brivant</h1>
<p>Start-up benchmark page: a small document with a stylesheet and some text, the same for both windows.</p>
</main></body></html>
"""


@dataclass(frozen=True)
class Program:
    name: str
    argv: list[str]
    env: dict[str, str]
    finished: str | None  # regex of the stderr line that marks the first finished load; None: no page


@dataclass(frozen=True)
class Run:
    window_s: float  # exec -> first paint of the top-level window
    map_s: float  # exec -> the window mapped
    page_s: float | None
    rss_mib: float | None


class WindowWatch:
    """brivant-window-watch on the session's display: the times of each top-level window's map and first paint."""

    def __init__(self, session: Session, binary: str) -> None:
        self.process = session.launch(binary)
        self.process.wait_stdout(r"^ready$", 30)

    def next_paint(self, since: int, timeout: float) -> tuple[float, float]:
        """(map time, paint time) of the first window painted after stdout line `since`."""
        paint = self.process.wait_stdout(r"^paint (0x[0-9a-f]+) ([0-9.]+)$", timeout, since=since)
        window = paint.group(1)
        mapped = self.process.wait_stdout(rf"^map {window} ([0-9.]+)$", 1, since=since)
        return float(mapped.group(1)), float(paint.group(2))

    def count(self) -> int:
        return len(self.process.stdout_lines)


def measure(session: Session, watch: WindowWatch, program: Program, renderer: str | None) -> Run:
    env = dict(program.env, GSK_RENDERER=renderer)
    since = watch.count()
    started = time.monotonic()
    process = session.launch(program.argv[0], program.argv[1:], env)
    try:
        mapped, painted = watch.next_paint(since, 120)
        page_s = rss_mib = None
        if program.finished:
            loaded = process.wait_stderr(program.finished, 120)
            page_s = loaded.time - started
            time.sleep(SETTLE_S)
            rss_mib = process.vm_hwm_kib() / 1024
    finally:
        process.terminate()
    return Run(painted - started, mapped - started, page_s, rss_mib)


def med_min(values: list[float]) -> tuple[float, float]:
    return statistics.median(values), min(values)


def verdict(ok: bool) -> str:
    return "within" if ok else "MISSED"


def report_start(renderer: str | None, results: dict[str, list[Run]]) -> None:
    print(f"\nGSK_RENDERER={renderer}" if renderer else "\nGSK_RENDERER unset")
    print(f"  {'program':<13}{'window median':>15}{'min':>9}{'(mapped)':>10}{'page median':>14}{'min':>9}"
          f"{'UI RSS median':>15}{'min':>11}")
    for name, runs in results.items():
        w_med, w_min = med_min([r.window_s for r in runs])
        m_med, _ = med_min([r.map_s for r in runs])
        line = f"  {name:<13}{w_med:>13.3f} s{w_min:>7.3f} s{m_med:>8.3f} s"
        if runs[0].page_s is not None:
            p_med, p_min = med_min([r.page_s for r in runs])
            r_med, r_min = med_min([r.rss_mib for r in runs])
            line += f"{p_med:>12.3f} s{p_min:>7.3f} s{r_med:>11.1f} MiB{r_min:>7.1f} MiB"
        print(line)
    if "brivant" not in results:
        return
    shell = results["brivant"]
    window = statistics.median(r.window_s for r in shell) / statistics.median(r.window_s for r in results["bare-window"])
    page = statistics.median(r.page_s for r in shell) / statistics.median(r.page_s for r in results["bare-webview"])
    extra = (statistics.median(r.rss_mib for r in shell)
             - statistics.median(r.rss_mib for r in results["bare-webview"]))
    print(f"  window  brivant/bare-window   {window:6.2f}x      bar <= {WINDOW_BAR:.2f}x       {verdict(window <= WINDOW_BAR)}")
    print(f"  page    brivant/bare-webview  {page:6.2f}x      bar <= {PAGE_BAR:.2f}x       {verdict(page <= PAGE_BAR)}")
    print(f"  RSS     brivant-bare-webview  {extra:+6.1f} MiB   bar <= +{RSS_BAR_MIB:.0f} MiB     "
          f"{verdict(extra <= RSS_BAR_MIB)}")


def second_start(session: Session, argv: list[str], primary: Process, delivered: str) -> tuple[float, float]:
    """(exec -> exit, exec -> the primary's line `delivered`) of a second instance, in ms."""
    since = primary.stderr_count()
    second = Process(argv, session.env, None, "second", echo=False)
    status = second.wait_exit(60)
    if status != 0:
        raise RuntimeError(f"{argv[0]}: second instance exited with {status}\n{second.tail()}")
    acted = primary.wait_stderr(delivered, 60, since=since)
    return (second.exit_time - second.started) * 1000, (acted.time - second.started) * 1000


def bus_name_owned(session: Session, name: str) -> bool:
    reply = session.run(["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                         "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus.NameHasOwner", name], check=False)
    return "true" in reply.stdout


def handover(args: argparse.Namespace, origin: Origin) -> None:
    results: dict[str, tuple[list[float], list[float]]] = {"brivant": ([], []), "bare-handover": ([], [])}
    with Session() as session:
        shell = session.launch(args.shell, env_extra={"BRIVANT_TEST_TRACE": "1"})
        shell.wait_stderr(rf"^brivant-trace: load-finished {re.escape(origin.url('/'))}$", 120)
        bare = session.launch(args.bare_handover)
        Session.wait_until(lambda: bus_name_owned(session, "app.brivant.BareHandover"), 30, "the bare hand-over")
        for run in range(args.runs + 1):
            link = f"brivant://auth/callback?run={run}"
            target = re.escape(origin.url(f"/desktop-auth-return?run={run}"))
            starts = [
                ("brivant", [args.shell, link], shell, rf"^brivant-trace: navigation {target}$"),
                ("bare-handover", [args.bare_handover, link], bare, rf"^bare-handover: open {re.escape(link)}$"),
            ]
            for name, argv, primary, delivered in starts if run % 2 == 0 else reversed(starts):
                exit_ms, acted_ms = second_start(session, argv, primary, delivered)
                if run > 0:  # the first round warms up
                    results[name][0].append(exit_ms)
                    results[name][1].append(acted_ms)
                time.sleep(0.2)
    print(f"\nhand-over of a link to the running instance, {args.runs} runs each, alternating")
    print(f"  {'program':<15}{'exec->exit median':>19}{'min':>10}{'exec->delivered median':>25}{'min':>10}")
    for name, (exits, acted) in results.items():
        e_med, e_min = med_min(exits)
        a_med, a_min = med_min(acted)
        print(f"  {name:<15}{e_med:>16.1f} ms{e_min:>7.1f} ms{a_med:>22.1f} ms{a_min:>7.1f} ms")
    shell_exit = statistics.median(results["brivant"][0])
    ratio = shell_exit / statistics.median(results["bare-handover"][0])
    print(f"  exit    brivant {shell_exit:6.1f} ms ({ratio:.2f}x bare)   bar <= {HANDOVER_BAR_MS:.0f} ms     "
          f"{verdict(shell_exit <= HANDOVER_BAR_MS)}")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bare", default=config.given("BRIVANT_BARE_BIN"), help="brivant-bare-webview")
    parser.add_argument("--bare-window", help="brivant-bare-window")
    parser.add_argument("--bare-handover", help="brivant-bare-handover")
    parser.add_argument("--window-watch", help="brivant-window-watch")
    config.add_build_options(parser, shell_help="brivant (optional)")
    parser.add_argument("--runs", type=int, default=10, help="measured runs per program and renderer")
    parser.add_argument("--only", choices=("start", "handover"), help="one of the two parts")
    args = parser.parse_args()
    config.require_options(parser, args,
                           ("bare", "bare_window", "bare_handover", "window_watch", "cert", "key", "origin"))

    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin:
        origin.route("/", PAGE)
        origin.route("/desktop-auth-return", "<!doctype html><p>back</p>")
        url = origin.url("/")
        if args.only != "handover":
            programs = [
                Program("bare-window", [args.bare_window], {}, None),
                Program("bare-webview", [args.bare, url, args.cert], {}, rf"^bare: load-finished {re.escape(url)}$"),
            ]
            if args.shell:
                programs.append(Program("brivant", [args.shell], {"BRIVANT_TEST_TRACE": "1"},
                                        rf"^brivant-trace: load-finished {re.escape(url)}$"))
            print(f"startup: exec -> first paint of the window; exec -> first finished load of {url};"
                  f" UI process peak RSS (VmHWM) {SETTLE_S:.0f} s later")
            print(f"  {args.runs} runs per program and renderer, alternating, after one uncounted warm-up each;"
                  " medians and minimums (the machine may be shared)")
            if not args.shell:
                print("  brivant: not given (--shell), bare programs only")
            for renderer in (None, "cairo"):
                results: dict[str, list[Run]] = {p.name: [] for p in programs}
                with Session() as session:
                    watch = WindowWatch(session, args.window_watch)
                    for program in programs:
                        measure(session, watch, program, renderer)
                    for i in range(args.runs):
                        # Alternate the order so no program always follows the same one.
                        for program in programs if i % 2 == 0 else reversed(programs):
                            results[program.name].append(measure(session, watch, program, renderer))
                report_start(renderer, results)
        if args.shell and args.only != "start":
            handover(args, origin)
    return 0


if __name__ == "__main__":
    sys.exit(main())
