"""Bursts of notifications reach the notification server whole: the product page sends three bursts of 1,000
`notify` calls at once (not one after the other), each call answered null, and the server on the private session
bus receives every one of them exactly once, title by title. The server is a stand-in that records each Notify
call (notification_server.py): a real one drawing 3,000 notifications is the test's bottleneck, and under load
dunst was seen to stop answering. How long the shell's main thread is held meanwhile is measured by
bench/notify_burst.py."""

from pathlib import Path

from bridge_pages import page, report_js
from harness import Origin, Session
from harness.accessibility import SYSTEM_PYTHON
from shell import launch, wait_loaded

BURSTS = 3
CALLS = 1000

with Origin() as origin, Session() as session:
    server = session.launch(SYSTEM_PYTHON, [str(Path(__file__).with_name("notification_server.py"))])
    server.wait_stdout(r"^ready$", 30)
    origin.route("/", page(f"""<script>
      {report_js(origin)}
      (async () => {{
        const answers = [];
        for (let burst = 0; burst < {BURSTS}; burst++) {{
          const sent = Array.from({{length: {CALLS}}}, (_, i) => brivantDesktop.invoke('plugin:notification|notify',
              {{options: {{title: `Burst ${{burst}} #${{i}}`, body: 'Každa stiže'}}}}).then((v) => v, (e) => String(e)));
          answers.push(...await Promise.all(sent));
        }}
        await report('answers', answers.filter((answer) => answer !== null));
      }})();
    </script>""", "burst"))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))

    assert origin.wait_report("answers", 120) == []  # every call answered null
    total = BURSTS * CALLS

    def received() -> list[str]:
        return [line[len("Notify "):] for line in server.stdout_lines if line.startswith("Notify ")]

    try:
        session.wait_until(lambda: len(received()) >= total, 120, f"the server to receive {total} notifications")
    except TimeoutError:
        raise AssertionError(f"the server received {len(received())} of {total}") from None
    sent = received()
    expected = {f"Burst {burst} #{i}" for burst in range(BURSTS) for i in range(CALLS)}
    assert len(sent) == total and set(sent) == expected, (len(sent), sorted(expected - set(sent))[:10])
    assert shell.running(), shell.tail()
    assert server.running(), server.tail()
