"""What remote pages may call, proven from JavaScript in real pages in the shell's window: the product page
reaches only its grants; a cross-origin iframe inside it, a sandboxed iframe of the product URL and a page of the
product host over plain http are refused every name, granted ones included."""

import json

from bridge_pages import calls_script, check_answers, not_found, page, refused
from harness import Origin, Session
from shell import launch, wait_loaded

# (call, answer expected on the product page)
PRODUCT_PAGE = [
    ("api.invoke('plugin:event|listen', {event: 'deep-link://new-url', handler: 1})",
     refused("plugin:event|listen")),
    ("api.invoke('plugin:dialog|open', {options: {}})", refused("plugin:dialog|open")),
    ("api.invoke('plugin:opener|open_url', {url: 'https://example.com/'})", refused("plugin:opener|open_url")),
    ("api.invoke('plugin:deep-link|get_current')", refused("plugin:deep-link|get_current")),
    ("api.log.info('from the product page')", refused("plugin:log|log")),
    ("api.invoke('plugin:notification|get_active')", not_found("get_active")),
    ("api.invoke('save_download', {filename: 'a.txt', bytes: new Uint8Array([1, 2])})",
     lambda answer: answer.get("ok", "").endswith("/Downloads/a.txt")),
    # Names no service knows are refused, never "not found"; so are letter-case variants of granted names.
    ("api.invoke('no_such_command', {})", refused("no_such_command")),
    ("api.invoke('plugin:nosuch|thing', {})", refused("plugin:nosuch|thing")),
    ("api.invoke('Save_download', {})", refused("Save_download")),
    ("api.invoke('plugin:notification|GET_ACTIVE')", refused("plugin:notification|GET_ACTIVE")),
    # Granted to local pages only.
    ("api.invoke('plugin:window|title')", refused("plugin:window|title")),
    ("api.invoke('plugin:path|basename', {path: '/a/b'})", refused("plugin:path|basename")),
]

# Every one of these is refused in a frame or page without a grant: the granted names first.
EVERY_NAME = ["save_download", "get_download_dir", "plugin:notification|get_active", "plugin:notification|notify",
              "plugin:notification|is_permission_granted", "plugin:path|basename", "plugin:window|title",
              "plugin:event|listen", "plugin:dialog|open", "plugin:log|log", "no_such_command"]
EVERY_CALL = [f"api.invoke({json.dumps(name)}, {{path: '/a/b'}})" for name in EVERY_NAME]
EVERY_REFUSED = [(name, refused(name)) for name in EVERY_NAME]

with Origin(http=True) as origin, Session() as session:
    foreign = origin.url("/frame", host="other.localhost")
    plain = origin.http_url("/plain")
    done_frames = "parent.postMessage('frame-done', '*');"
    # The top page waits for both frames to report, then moves on to the product host over plain http. It listens
    # before the frames exist: a frame may be done before the page's own calls are.
    frames_done = """<script>window.framesDone = new Promise((resolve) => {
      let frames = 0;
      addEventListener('message', (e) => { if (e.data === 'frame-done' && ++frames === 2) resolve(); });
    });</script>"""
    top_then = f"await window.framesDone; location.href = {json.dumps(plain)};"
    origin.route("/", page(frames_done + calls_script(origin, "product", [c for c, _ in PRODUCT_PAGE], top_then)
                           + f'<iframe src="{foreign}"></iframe>'
                           + '<iframe sandbox="allow-scripts" src="/sandboxed"></iframe>', "product"))
    origin.route("/frame", page(calls_script(origin, "foreign", EVERY_CALL,
                                             "await report('foreign-origin', self.origin);" + done_frames)))
    origin.route("/sandboxed", page(calls_script(origin, "sandboxed", EVERY_CALL,
                                                 "await report('sandboxed-origin', self.origin);" + done_frames)))
    origin.route("/plain", page(calls_script(origin, "plain", EVERY_CALL)))

    shell = launch(session, tls_hosts="other.localhost")
    wait_loaded(shell, origin.url("/"))
    # All pages report before any is checked, so a failure shows every page's answers.
    answers = {key: origin.wait_report(key, 60) for key in ("product", "foreign", "sandboxed", "plain")}
    check_answers("product", answers["product"], PRODUCT_PAGE)
    for key in ("foreign", "sandboxed", "plain"):
        check_answers(key, answers[key], EVERY_REFUSED)

    # The frames really were what they claim: another origin, an opaque one, the product host over http.
    assert origin.wait_report("foreign-origin", 1) == origin.url("", host="other.localhost")
    assert origin.wait_report("sandboxed-origin", 1) == "null", "a sandboxed frame has an opaque origin"
    assert origin.wait_request("/plain", 1).scheme == "http"
    assert shell.running(), shell.tail()
