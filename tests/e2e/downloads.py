"""What the download tests share: a product page that runs steps (a setup the test performs on the origin, then a
page call) one after another and reports every answer, and the answers' texts."""

from __future__ import annotations

import json
from collections.abc import Callable
from pathlib import Path

from bridge_pages import page
from harness import Origin
from shell import trace_lines

IDENTIFIER_CONFIG = "localhost.brivant.desktop"  # the configuration folder's name, from the test origin's host


def pref_file(config_home: str | Path) -> Path:
    return Path(config_home) / IDENTIFIER_CONFIG / "download_dir.txt"


def args_error(key: str, description: str) -> dict:
    return {"err": f"invalid args `{key}` for command `save_download`: {description}"}


def missing(key: str) -> dict:
    return args_error(key, f"command save_download missing required key {key}")


def bad_byte(index: int, value: str) -> dict:
    return args_error("bytes", f"invalid value at index {index}: {value}, expected an integer from 0 to 255")


def type_error(key: str, found: str) -> Callable[[object], bool]:
    """The JSON reader's own text for a value of the wrong type (its exact error number is its own)."""
    def check(answer) -> bool:
        text = answer.get("err", "") if isinstance(answer, dict) else ""
        head = f"invalid args `{key}` for command `save_download`: [json.exception.type_error."
        return text.startswith(head) and text.endswith(f"type must be string, but is {found}")
    return check


def steps_page(origin: Origin, key: str, steps: list[tuple[str | None, str]],
               setups: dict[str, Callable[[], None]], prelude: str = "") -> str:
    """A product page that, for each (setup, call): asks the origin to run `setups[setup]` (when not None), then
    makes the call (a JavaScript expression giving a promise; `api` is the page API) and records its answer as
    {"ok": value} or {"err": text}. All answers are reported together under `key`."""
    for name, action in setups.items():
        def handler(_request, action=action) -> str:
            action()
            return "done"
        origin.route(f"/setup/{name}", handler, "text/plain")
    items = ",\n".join(f"[{json.dumps(setup)}, () => {call}]" for setup, call in steps)
    script = f"""<script src="/__harness.js"></script><script>
{prelude}
(async () => {{
  const api = window.brivantDesktop;
  const steps = [{items}];
  const answers = [];
  for (const [setup, call] of steps) {{
    if (setup !== null) await fetch('/setup/' + setup, {{method: 'POST'}});
    try {{
      answers.push({{ok: await call()}});
    }} catch (error) {{
      answers.push(typeof error === 'string' ? {{err: error}} : {{thrown: String(error)}});
    }}
  }}
  harness.report({json.dumps(key)}, answers);
}})();
</script>"""
    return page(script, key)


def _traced(shell, event: str) -> list[str]:
    """What the shell traced after `event`, each time it traced it."""
    return [line[len(event) + 1:] for line in trace_lines(shell) if line.startswith(event + " ")]


def ended(shell) -> list[str]:
    """What the shell traced for each webview download that ended: its file, or "failed <why>"."""
    return _traced(shell, "download")


def network_process_lost(shell) -> list[str]:
    """The page shown each time the shell saw the engine's network process end."""
    return _traced(shell, "network-process-lost")


_LINKS_SCRIPT = """<script src="/__harness.js"></script><script>
const links = %s;
const ended = () => fetch('/ended').then((r) => r.text()).then(Number).catch(() => null);
const until = async (done) => {
  for (;;) {
    const count = await ended();
    if (count !== null && done(count)) return count;
    await new Promise((r) => setTimeout(r, 100));
  }
};
(async () => {
  const blob = URL.createObjectURL(new Blob(['blob body'], {type: 'application/octet-stream'}));
  // Loaded again (the shell reloads the page when the engine lost its network process under a click), the page
  // goes on from the first link whose download has not ended: that one is clicked again, as its user would.
  const first = await until(() => true);
  for (let i = first; i < links.length; i++) {
    // One at a time: a second navigation would cancel one whose response has not arrived yet.
    if (i > first) await until((count) => count >= i);
    const [href, name] = links[i];
    const a = document.createElement('a');
    a.href = href === 'blob' ? blob : href;
    if (name !== null) a.download = name;
    document.body.append(a);
    a.click();
  }
  harness.report('clicked', links.length);
})();
</script>"""


class DownloadLinks:
    """The product page at "/" clicks each (href, download attribute or None) link once the shell has traced the
    end of the download before it, and goes on from the first link not ended when it is loaded again; "blob"
    stands for a blob: URL of "blob body". Set `shell` once it is launched; the page reports "clicked" with the
    number of links."""

    def __init__(self, origin: Origin, links: list[tuple[str, str | None]]) -> None:
        self.shell = None
        origin.route("/ended", lambda _request: str(len(ended(self.shell))) if self.shell else "0", "text/plain")
        origin.route("/", page(_LINKS_SCRIPT % json.dumps(links), "downloads"))
