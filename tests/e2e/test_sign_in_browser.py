"""The sign-in start page goes to the default browser, never into the window: from a link, from a script, from an
iframe, from a redirect and from a target=_blank link the fake default browser gets its exact text once, also when
the path escapes characters the server reads plainly ("/desktop%2Dauth"), and the window stays on its page. A target=_blank link elsewhere goes to the browser too; ordinary navigations proceed. With no handler at all
the navigation is still cancelled and the shell carries on."""

import urllib.parse

from harness import Origin, Response, Session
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
            '<iframe src="/desktop%2Dauth?from=escaped#e" width="10" height="10"></iframe>'
            '<iframe src="/redirect" width="10" height="10"></iframe>'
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
    origin.route("/redirect", lambda request: Response(302, b"", "text/plain",
                                                       {"Location": "/%64esktop-auth?from=redirect"}))
    shell = launch(session)
    home = origin.url("/")
    wait_loaded(shell, home)
    assert origin.wait_report("ready") == home

    # The iframes, the redirect and the script navigation (no click involved) come first, in any order; the
    # browser gets each URL as the page wrote it, escapes and all.
    expected_first = {origin.url("/desktop-auth?from=iframe#i"), origin.url("/desktop%2Dauth?from=escaped#e"),
                      origin.url("/%64esktop-auth?from=redirect"), origin.url("/desktop-auth?from=script#s")}
    assert set(browser.wait_opened(4)) == expected_first, browser.opened()

    window = session.find_window("^Brivant$", pid=shell.pid)
    click_stripe(session, window, LINK)
    assert browser.wait_opened(5)[4] == origin.url("/desktop-auth?from=link&x=1#frag"), browser.opened()
    wait_clicks(origin, 1)
    click_stripe(session, window, BLANK)
    assert browser.wait_opened(6)[5] == origin.url("/desktop-auth/?from=blank"), browser.opened()
    wait_clicks(origin, 2)
    click_stripe(session, window, ELSEWHERE)
    assert browser.wait_opened(7)[6] == elsewhere, browser.opened()
    wait_clicks(origin, 3)

    # The window never left its page: one load of it, nothing asked of /desktop-auth in any spelling, no second
    # window.
    asked = [r.path for r in origin.requests() if urllib.parse.unquote(r.path).rstrip("/") == "/desktop-auth"]
    assert asked == [], asked
    assert [line for line in trace_lines(shell) if line.startswith("load-finished")] == [f"load-finished {home}"]
    assert origin.requests("/elsewhere") == []
    assert session.window_names().count("Brivant") == 1, session.window_names()

    # An ordinary link proceeds in the window.
    click_stripe(session, window, RETURN)
    assert origin.wait_request("/desktop-auth-return", 30).query == "from=link"
    wait_loaded(shell, origin.url("/desktop-auth-return?from=link"))
    assert len(browser.opened()) == 7, browser.opened()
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
