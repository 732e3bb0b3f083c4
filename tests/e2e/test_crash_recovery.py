"""The web process of the product page is killed (as a crash or the out-of-memory killer would): the page is back
at once, and the calls the page had in flight are settled once; killed again and again within a short time, the
window ends on the offline page with its retry button instead of reloading in a loop, and the button brings the
page back (on X11: weston's headless back end has no pointer to click it with)."""

import re
import time

from bridge_pages import report_js
from harness import Origin, Session
from recovery import PURPLE, kill_web_processes, offline_loads, wait_offline
from shell import TRACE, launch, trace_lines, wait_loaded

# Bounds of this test, not measurements: a reload after a kill starts a new web process, which takes about a
# second here; each wait allows far more.
BACK_AT_ONCE = 20

# Keeps calls going out all the time, so some are in flight whenever the process goes; reports the first answer
# of each page load, which shows the bridge of the reloaded page answers its own calls.
PRODUCT = """<!doctype html><title>product</title><script>
%(report)s
const load = Date.now() + '-' + Math.random();
let reported = false;
async function pump() {
  for (;;) {
    let answer;
    try { answer = {ok: await window.brivantDesktop.invoke('get_download_dir')}; }
    catch (error) { answer = {err: String(error)}; }
    if (!reported) { reported = true; report('answer-' + load, answer); report('loads', load); }
  }
}
for (let i = 0; i < 8; i++) pump();
</script>"""

with Origin() as origin, Session() as session:
    origin.route("/", PRODUCT % {"report": report_js(origin)})
    shell = launch(session)
    product = origin.url("/")
    wait_loaded(shell, product, 60)
    first_load = origin.wait_report("loads", 30)

    # One kill: reloaded at once, no offline page in between; the calls in flight were rejected.
    since = shell.stderr_count()
    kill_web_processes(shell.pid)
    killed_at = time.monotonic()
    shell.wait_stderr(rf"^{TRACE}web-process-terminated crashed$", BACK_AT_ONCE, since=since)
    rejected = shell.wait_stderr(rf"^{TRACE}page-calls-rejected (\d+)$", BACK_AT_ONCE, since=since)
    back = wait_loaded(shell, product, BACK_AT_ONCE, since=since)
    print(f"product page back {back.time - killed_at:.2f} s after the kill; "
          f"{rejected.group(1)} calls in flight were rejected")
    assert offline_loads(shell, since) == [], trace_lines(shell)
    deadline = time.monotonic() + 30
    while origin.wait_report("loads", 30) == first_load and time.monotonic() < deadline:
        time.sleep(0.2)
    second_load = origin.wait_report("loads", 1)
    assert second_load != first_load
    assert origin.wait_report(f"answer-{second_load}", 10) == {"ok": None}

    # Three more kills within the minute: reloaded after a growing delay, then the offline page stays.
    delays = []
    for problem in ["crashed", "crashed", "crashed-repeatedly"]:
        since = shell.stderr_count()
        kill_web_processes(shell.pid)
        shown = wait_offline(shell, problem, BACK_AT_ONCE, since=since)
        if problem == "crashed":
            delays.append(int(re.search(r"&retry=(\d+)&", shown.text).group(1)))
            wait_loaded(shell, product, BACK_AT_ONCE, since=shown.index)
    assert delays == [1, 2], delays
    assert "&retry=" not in shown.text, shown.text

    window = session.find_window("^Brivant$", pid=shell.pid)
    session.wait_colour(window, 720, 200, PURPLE, 15)
    # No loop: nothing is loaded by itself while the page waits for the user.
    resting = shell.stderr_count()
    time.sleep(8)
    quiet = [line for line in shell.stderr_lines[resting:] if line.startswith((f"{TRACE}load-finished", f"{TRACE}retry"))]
    assert quiet == [], quiet

    # The retry button brings the product page back.
    if not session.wayland:
        where = session.geometry(window)
        session.click(where.x + 720, where.y + 492)
        wait_loaded(shell, product, BACK_AT_ONCE, since=resting)
    assert shell.running(), shell.tail()
