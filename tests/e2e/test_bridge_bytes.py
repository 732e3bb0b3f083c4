"""Byte values beside the JSON, from page JavaScript on the local page: a Uint8Array or ArrayBuffer at a top-level
key of the arguments travels as raw bytes and a command that reads it as a JSON value sees the plain array of its
numbers; one the command does not read costs it nothing, however large; deeper ones stay JSON; a raw-bytes body
keeps its bytes-payload error."""

from bridge_pages import calls_script, check_answers, launch_local, page
from harness import Origin, Session

TYPE_ERROR = "invalid args `path` for command `basename`: [json.exception.type_error.302] type must be string, but is {}"
CALLS = [
    # Read as a JSON value: the array of integers.
    ("api.invoke('plugin:path|basename', {path: new Uint8Array([47, 97])})", {"err": TYPE_ERROR.format("array")}),
    ("api.invoke('plugin:path|basename', {path: new Uint8Array([1, 2]).buffer})", {"err": TYPE_ERROR.format("array")}),
    ("api.invoke('plugin:path|basename', {path: new Uint8Array(0)})", {"err": TYPE_ERROR.format("array")}),
    # Beside keys the command reads: large ones included, in the same call as the JSON.
    ("api.invoke('plugin:path|basename', {path: '/a/b', blob: new Uint8Array(64 << 20).fill(7)})", {"ok": "b"}),
    ("api.invoke('plugin:path|basename', {blob: new Uint8Array(100000), path: '/c/d', "
     "more: new Uint8Array(5).buffer})", {"ok": "d"}),
    ("api.invoke('plugin:path|basename', {path: '/e/f', nested: {bytes: new Uint8Array(3)}})", {"ok": "f"}),
    # A view into a larger buffer sends its own bytes only.
    ("api.invoke('plugin:path|basename', {path: '/g/h', part: new Uint8Array(1 << 20).subarray(10, 20)})",
     {"ok": "h"}),
    # The raw-bytes body is still the bytes-payload error.
    ("api.invoke('plugin:path|basename', new Uint8Array(200000))",
     {"err": "invalid args `path` for command `basename`: command basename expected a value for key path but the "
             "IPC call used a bytes payload"}),
]

with Origin() as origin, Session() as session:
    shell = launch_local(origin, session, {"bytes.html": page(calls_script(origin, "bytes", [c for c, _ in CALLS]))},
                         "bytes.html")
    check_answers("bytes", origin.wait_report("bytes", 90), CALLS)
    assert shell.running(), shell.tail()
