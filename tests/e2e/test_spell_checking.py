"""Spell checking in editable fields, in the user's languages: with LANGUAGE=sr:en_US the shell checks with the
installed Serbian and American English dictionaries (one per language, named in the trace; the Serbian one is the
Cyrillic sr_RS: the engine cannot ask for the Latin one, whose name carries a script). What proves the engine
really checks with them: of the words typed into a textarea, a Serbian and an English word stay unmarked, while a
word neither dictionary knows gets the engine's misspelling underline, drawn in red. With no language of its own
(LANG=C.UTF-8) the user gets no checking, and no word is marked."""

import time

from harness import Origin, Session
from shell import TRACE, launch, wait_loaded

LINE = 60  # px: 40 px text at 1.5 line height
PAD = 16
PAGE = f"""<!doctype html><html><body style="margin:0;background:#fff">
<textarea id="field" style="position:fixed;left:0;top:0;width:100vw;height:100vh;margin:0;border:0;padding:{PAD}px;
  font:40px/{LINE}px sans-serif;color:#000;background:#fff;outline:none;resize:none"></textarea>
<script src="/__harness.js"></script><script>
const field = document.getElementById('field');
field.focus();
field.addEventListener('input', () => harness.report('typed', field.value));
</script></body></html>"""


def red_pixels_by_line(session: Session, window: int) -> list[int]:
    """Clearly red pixels (the misspelling underline; the text is black on white) in each of the first two lines."""
    image = session.read_image(session.screenshot(window=window))
    counts = [0, 0]
    for line in range(2):
        for y in range(PAD + line * LINE, PAD + (line + 1) * LINE):
            for x in range(min(image.width, 700)):
                r, g, b = image.pixel(x, y)
                counts[line] += r > 160 and g < 90 and b < 90
    return counts


# (environment, the dictionaries in the trace, whether a word no dictionary knows gets marked)
CASES = [
    ({"LANGUAGE": None, "LANG": "C.UTF-8"}, "", False),
    ({"LANGUAGE": "sr:en_US"}, "sr_RS,en_US", True),
]
KNOWN = "кућа hello\n"  # Serbian and English: the first line
UNKNOWN = "qwzxv "  # the second line; the space ends the word, which has it checked

for env, dictionaries, marked in CASES:
    with Origin() as origin, Session(window_manager=True) as session:
        origin.route("/", PAGE.encode())
        # The web process draws the misspelling underline with GTK, which opens the display; in its sandbox this
        # harness's display cannot be reached and the web process ends there. The sandbox is not what is tested.
        shell = launch(session, env={**env, "WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS": "1"})
        wait_loaded(shell, origin.url("/"))
        assert shell.wait_stderr(rf"^{TRACE}spell-checking", 10).text.rstrip() == \
            f"{TRACE}spell-checking {dictionaries}".rstrip()
        window = session.find_window("^Brivant$", pid=shell.pid)
        session.focus(window)
        box = session.geometry(window)
        session.click(box.x + box.width // 2, box.y + box.height // 2)  # the keyboard into the field
        session.type(KNOWN.rstrip("\n"))
        session.key("Return")
        session.type(UNKNOWN)
        # XTEST keystrokes into Xvfb are now and then held up for many seconds, or lost, at the end of the typing
        # (seen: the last space). What is tested is the checking of what arrived, so a missing tail is typed once
        # more; if the first one was only late, it arrives as well and the tail shows twice.
        wanted = KNOWN + UNKNOWN
        try:
            session.wait_until(lambda: origin.reports.get("typed") == wanted, 10, "the typed words")
        except TimeoutError:
            typed = origin.reports.get("typed") or ""
            if not (wanted.startswith(typed) and len(typed) > len(KNOWN)):
                raise AssertionError(f"the field holds {typed!r}") from None
            tail = wanted[len(typed):]
            session.type(tail)
            try:
                session.wait_until(lambda: origin.reports.get("typed") in (wanted, wanted + tail), 50, "the typed words")
            except TimeoutError:
                raise AssertionError(f"the field holds {origin.reports.get('typed')!r}") from None
        if marked:
            counts = session.wait_until(lambda: (lambda c: c if c[1] > 20 else None)(red_pixels_by_line(session, window)),
                                        15, "the unknown word's underline")
            # The first line was checked before the second was typed: its words are known.
            assert counts[0] == 0, counts
        else:
            time.sleep(2)  # as long as a marked word takes to show, and more
            assert red_pixels_by_line(session, window) == [0, 0]
