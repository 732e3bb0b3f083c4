"""No remote page reaches the offline page: a product page that sends the window there, opens it in a new
window or frames it (with or without a made-up token) is refused, and stays where it was."""

import json

from bridge_pages import report_js
from harness import Origin, Session
from recovery import OFFLINE_PAGE, offline_loads
from shell import TRACE, launch, trace_lines, wait_loaded

ADDRESSES = [OFFLINE_PAGE, f"{OFFLINE_PAGE}?problem=crashed&target=https%3A%2F%2Fevil.example%2F&token=00",
             "brivant-asset://localhost/%6Fffline.html?problem=unreachable", "brivant-asset://other/offline.html"]

PAGE = """<!doctype html><title>product</title><body><script>
%(report)s
const addresses = %(addresses)s;
const frames = addresses.map((address) => {
  const frame = document.createElement('iframe');
  frame.src = address;
  document.body.appendChild(frame);
  return frame;
});
window.open(addresses[0]);
setTimeout(async () => {
  // A refused frame stays on its first, empty document, which is the page's own.
  const shown = frames.map((frame) => { try { return frame.contentDocument.URL; } catch (e) { return 'elsewhere'; } });
  await report('frames', shown);
  // One address after another, each given time to be judged before the next replaces it.
  for (const address of addresses) {
    location.href = address;
    await new Promise((done) => setTimeout(done, 700));
  }
  setTimeout(() => report('still-here', location.href), 2000);
}, 3000);
</script></body>"""

with Origin() as origin, Session() as session:
    origin.route("/", PAGE % {"report": report_js(origin), "addresses": json.dumps(ADDRESSES)})
    shell = launch(session)
    wait_loaded(shell, origin.url("/"), 60)
    assert origin.wait_report("frames", 30) == ["about:blank"] * len(ADDRESSES)
    assert origin.wait_report("still-here", 30) == origin.url("/")
    refused = [line for line in trace_lines(shell) if line.startswith("navigation refused ")]
    # Each frame and each navigation of the window (the engine blocks a new window opened without a user gesture
    # before anyone is asked; were it asked, it would be refused too).
    assert len(refused) >= 2 * len(ADDRESSES), refused
    assert offline_loads(shell) == [], trace_lines(shell)
