"""The sign-in start page goes to the default browser, never into the window: from a link, from a script, from an
iframe and from a target=_blank link the fake default browser gets its exact text once, and the window stays on its
page. A target=_blank link elsewhere goes to the browser too; ordinary navigations proceed. With no handler at all
the navigation is still cancelled and the shell carries on."""

from harness import Origin, Session
from desktop_handlers import FakeBrowser
from shell import launch, trace_lines, wait_loaded

STRIPE = 120
# (colour, markup) from the top of the page down; each stripe is clicked in its middle.
LINK, BLANK, ELSEWHERE, RETURN = range(4)
COLOURS = [(0, 255, 0), (255, 255, 0), (255, 0, 255), (0, 255, 255)]


def page(elsewhere: str) -> str:
    targets = [('/desktop-auth?from=link&x=1#frag', ''), ('/desktop-auth/?from=blank', ' target="_blank"'),
               (elsewhere, ' target="_blank"'), ('/desktop-auth-return?from=link', '')]
    stripes = "".join(
        f'<a href="{href}"{target} style="background: rgb{COLOURS[i]}">{href}</a>'
        for i, (href, target) in enumerate(targets))
    return (f'<!doctype html><style>body {{ margin: 0 }} a {{ display: block; height: {STRIPE}px }}</style>'
            f'{stripes}<iframe src="/desktop-auth?from=iframe#i" width="10" height="10"></iframe>'
            '<script src="/__harness.js"></script><script>'
            'let clicks = 0; document.addEventListener("click", () => harness.report("clicks", ++clicks), true);'
            'setTimeout(() => { location.href = "/desktop-auth?from=script#s"; }, 200);'
            'harness.report("ready", location.href);</script>')


def click_stripe(session: Session, window: int, index: int) -> None:
    geometry = session.geometry(window)
    y = index * STRIPE + STRIPE // 2
    session.wait_colour(window, 300, y, COLOURS[index], 30)
    session.click(geometry.x + 300, geometry.y + y)


def wait_clicks(origin: Origin, count: int) -> None:
    Session.wait_until(lambda: origin.reports.get("clicks") == count, 30, f"{count} click(s) seen by the page")


with Origin() as origin, Session() as session:
    browser = FakeBrowser(session)
    elsewhere = origin.url("/elsewhere?x=1#top", host="other.localhost")
    origin.route("/", page(elsewhere))
    origin.route("/desktop-auth-return", "<!doctype html><p>returned</p>")
    shell = launch(session)
    home = origin.url("/")
    wait_loaded(shell, home)
    assert origin.wait_report("ready") == home

    # The iframe and the script navigation (no click involved) come first, in either order.
    expected_first = {origin.url("/desktop-auth?from=iframe#i"), origin.url("/desktop-auth?from=script#s")}
    assert set(browser.wait_opened(2)) == expected_first, browser.opened()

    window = session.find_window("^Brivant$", pid=shell.pid)
    click_stripe(session, window, LINK)
    assert browser.wait_opened(3)[2] == origin.url("/desktop-auth?from=link&x=1#frag"), browser.opened()
    wait_clicks(origin, 1)
    click_stripe(session, window, BLANK)
    assert browser.wait_opened(4)[3] == origin.url("/desktop-auth/?from=blank"), browser.opened()
    wait_clicks(origin, 2)
    click_stripe(session, window, ELSEWHERE)
    assert browser.wait_opened(5)[4] == elsewhere, browser.opened()
    wait_clicks(origin, 3)

    # The window never left its page: one load of it, nothing asked of /desktop-auth, no second window.
    assert origin.requests("/desktop-auth") == [], [r.query for r in origin.requests("/desktop-auth")]
    assert [line for line in trace_lines(shell) if line.startswith("load-finished")] == [f"load-finished {home}"]
    assert origin.requests("/elsewhere") == []
    assert session.window_names().count("Brivant") == 1, session.window_names()

    # An ordinary link proceeds in the window.
    click_stripe(session, window, RETURN)
    assert origin.wait_request("/desktop-auth-return", 30).query == "from=link"
    wait_loaded(shell, origin.url("/desktop-auth-return?from=link"))
    assert len(browser.opened()) == 5, browser.opened()
    assert shell.running()

# No default browser at all: the launch fails, the navigation is still cancelled, nothing is shown or crashes.
with Origin() as origin, Session() as session:
    origin.route("/", page(origin.url("/elsewhere", host="other.localhost")))
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))
    window = session.find_window("^Brivant$", pid=shell.pid)
    click_stripe(session, window, LINK)
    wait_clicks(origin, 1)
    click_stripe(session, window, RETURN)
    origin.wait_request("/desktop-auth-return", 30)
    assert origin.requests("/desktop-auth") == []
    assert shell.running()
    assert session.window_names().count("Brivant") == 1, session.window_names()
