"""Names and bodies a hostile page can send, from JavaScript in the real window: a name is judged whole (a NUL or
an unpaired surrogate does not cut it short; the surrogate reads as U+FFFD) and refused with the whole name; a
refused call gets its refusal whatever its body holds (a lone surrogate, nesting far past the limit); a granted
command reads a lone surrogate as U+FFFD and answers a body nested too deeply with its argument error."""

import json

from bridge_pages import calls_script, check_answers, launch_local, not_found, page, refused
from harness import Origin, Session
from shell import launch, wait_loaded

DEEP = "(() => { let v = 1; for (let i = 0; i < 5000; i++) v = [v]; return v; })()"
NESTED_257 = "(() => { let v = {}; for (let i = 0; i < 256; i++) v = {v}; return v; })()"

# (call, answer) on the product page: names that start like a granted one and go on.
PRODUCT_PAGE = [
    ("api.invoke('plugin:notification|is_permission_granted\\u0000plugin:dialog|open')",
     refused("plugin:notification|is_permission_granted\u0000plugin:dialog|open")),
    ("api.invoke('plugin:notification|get_active\\u0000')", refused("plugin:notification|get_active\u0000")),
    ("api.invoke('plugin:dialog|op\\uD800en')", refused("plugin:dialog|op\ufffden")),
    ("api.invoke('get_download_dir\\uDC00')", refused("get_download_dir\ufffd")),
    ("api.invoke('\\uD83D\\uDE00plugin:notification|get_active')", refused("\U0001F600plugin:notification|get_active")),
    # The whole name is judged and carried back (kept under the 64 KiB a keepalive report may carry).
    ("api.invoke('plugin:dialog|open' + 'x'.repeat(20000))", refused("plugin:dialog|open" + "x" * 20000)),
    # Refused names with bodies that cannot be read are refused all the same.
    ("api.invoke('plugin:dialog|open', {s: 'a\\uD800'})", refused("plugin:dialog|open")),
    (f"api.invoke('plugin:dialog|open', {{v: {DEEP}}})", refused("plugin:dialog|open")),
    # Granted names with such bodies are judged and routed (none of these is implemented: "not found").
    (f"api.invoke('plugin:notification|get_active', {{v: {DEEP}}})", not_found("get_active")),
    ("api.invoke('plugin:notification|get_active', {s: '\\uDC00'})", not_found("get_active")),
]

# From a foreign frame every call is refused with its whole name, whatever it carries.
FOREIGN_FRAME = [
    ("api.invoke('plugin:notification|get_active', {s: '\\uD800'})", refused("plugin:notification|get_active")),
    (f"api.invoke('plugin:notification|get_active', {{v: {DEEP}}})", refused("plugin:notification|get_active")),
    (f"api.invoke('save_download', {{filename: 'a', bytes: {DEEP}}})", refused("save_download")),
    ("api.invoke('save_download', {filename: 'a\\uD800', bytes: new Uint8Array(3)})", refused("save_download")),
    ("api.invoke('save_download\\u0000x', {})", refused("save_download\u0000x")),
    ("api.invoke('plugin:notification|notify\\uDBFF', {})", refused("plugin:notification|notify\ufffd")),
]

# A granted command on the local page that reads its argument: `basename` reads `path`.
LOCAL_PAGE = [
    ("api.invoke('plugin:path|basename', {path: '/dir/a\\uD800b'})", {"ok": "a\ufffdb"}),
    ("api.invoke('plugin:path|basename', {path: '/dir/\\uDE00\\uD83D\\uDE00'})", {"ok": "\ufffd\U0001F600"}),
    (f"api.invoke('plugin:path|basename', {{path: '/a/b', v: {DEEP}}})",
     {"err": "invalid args `path` for command `basename`: the arguments are nested deeper than 256 levels"}),
    (f"api.invoke('plugin:path|basename', {{path: '/a/b', v: {NESTED_257}}})",
     {"err": "invalid args `path` for command `basename`: the arguments are nested deeper than 256 levels"}),
    # 256 levels in all (the arguments object and 255 more) is within the limit.
    ("api.invoke('plugin:path|basename', {path: '/a/b', v: (() => { let v = 1; "
     "for (let i = 0; i < 255; i++) v = [v]; return v; })()})", {"ok": "b"}),
]

with Origin() as origin, Session() as session:
    foreign = origin.url("/frame", host="other.localhost")
    origin.route("/", page(calls_script(origin, "product", [c for c, _ in PRODUCT_PAGE])
                           + f'<iframe src="{foreign}"></iframe>', "product"))
    origin.route("/frame", page(calls_script(origin, "foreign", [c for c, _ in FOREIGN_FRAME])))
    shell = launch(session, tls_hosts="other.localhost")
    wait_loaded(shell, origin.url("/"))
    answers = {key: origin.wait_report(key, 60) for key in ("product", "foreign")}
    check_answers("product", answers["product"], PRODUCT_PAGE)
    check_answers("foreign", answers["foreign"], FOREIGN_FRAME)
    assert shell.running(), shell.tail()
    shell.terminate()

with Origin() as origin, Session() as session:
    local = page(calls_script(origin, "local", [c for c, _ in LOCAL_PAGE]))
    shell = launch_local(origin, session, {"local.html": local}, "local.html")
    check_answers("local", origin.wait_report("local", 60), LOCAL_PAGE)
    assert shell.running(), shell.tail()
