"""The page's alert, confirm and prompt show the webview's own dialogs, modal over the main window: the page waits
until the user answers, accepting a confirm gives true and dismissing it false (never a promise that reads as
true), alert returns once closed. Driven with real key presses."""

from bridge_pages import page, report_js
from gates import Gates, wait_gate
from harness import Origin, Session
from shell import launch, wait_loaded

STEPS = ["accept", "dismiss", "alert", "prompt"]
BRAND = (0x5A, 0x4F, 0xE5)


def page_uncovered(session: Session, window: int) -> bool:
    """The page's own colour shows in the corner: no dialog dims it."""
    return session.pixel(session.screenshot(window=window), 8, 8) == BRAND


with Origin() as origin, Session() as session:
    gates = Gates(origin, *STEPS)
    origin.route("/", page(f"""<script>
      {report_js(origin)}
      (async () => {{
        await {wait_gate("accept")};
        await report('accept', confirm('Delete this?'));
        await {wait_gate("dismiss")};
        await report('dismiss', confirm('Delete that?'));
        await {wait_gate("alert")};
        const alerted = alert('Saved.');
        await report('alert', alerted === undefined ? 'returned' : String(alerted));
        await {wait_gate("prompt")};
        await report('prompt', prompt('Your name?', 'Ana'));
      }})();
    </script><style>body {{ background: rgb{BRAND}; }}</style>""", "Brivant"))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", 30, pid=shell.pid)
    session.wait_colour(window, 8, 8, BRAND, 30)  # painted

    for step, keys, answer in [("accept", "Return", True), ("dismiss", "Escape", False),
                               ("alert", "Return", "returned"), ("prompt", "Return", "Ana")]:
        gates.open(step)
        # The page is held by the dialog: no answer until a key closes it, and the window shows the dialog.
        session.wait_until(lambda: not page_uncovered(session, window), 15, f"the {step} dialog to show")
        assert step not in origin.reports, f"{step}: the page went on without the user's answer"
        session.key(keys, window=window)
        assert origin.wait_report(step, 15) == answer, (step, origin.reports)
        session.wait_until(lambda: page_uncovered(session, window), 15, f"the {step} dialog to close")
    assert shell.running(), shell.tail()
