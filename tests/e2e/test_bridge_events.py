"""Application events reach the page that listens for them, through the real webview: a payload of every JSON
shape (quotes, backslashes, line and paragraph separators, a closing script tag, astral characters, nesting, a
`__proto__` key) arrives as the value that was emitted, by emit and by emit_to, and no longer after unlisten.
The shell's own local page holds the event permissions."""

import json

from bridge_pages import launch_local, page, report_js
from harness import Origin, Session

PAYLOAD_JSON = json.dumps({
    "text": "quote ' \" back\\slash \u2028 \u2029 </script> \U0001D11E é",
    "numbers": [0, -1, 1.5, 4294967295],
    "nested": {"a": {"b": [None, True, False, {}]}},
    "__proto__": {"polluted": True},
})

def events_page(origin: Origin) -> str:
    # The payload's JSON as a JavaScript string literal, "</" written as <\/ so that the page's own script
    # element does not end inside it.
    payload_literal = json.dumps(PAYLOAD_JSON).replace("</", "<\\/")
    return page(f"""<script>
{report_js(origin)}
(async () => {{
  const api = window.brivantDesktop;
  const heard = [];
  const arrived = (count) => new Promise((resolve, reject) => {{
    const started = Date.now();
    const poll = () => heard.length >= count ? resolve()
        : Date.now() - started > 60000 ? reject(new Error('only ' + heard.length + ' events'))
        : setTimeout(poll, 20);
    poll();
  }});
  const describe = (event) => ({{
    event: event.event,
    id: typeof event.id,
    payload: event.payload,
    ownKeys: Object.keys(event.payload || {{}}).sort(),
    plainPrototype: Object.getPrototypeOf(event.payload || {{}}) === Object.prototype,
    polluted: ({{}}).polluted === true || (event.payload || {{}}).polluted === true,
  }});
  try {{
    const payload = JSON.parse({payload_literal});
    const unlisten = await api.listen('test-event', (event) => heard.push(describe(event)));
    await api.listen('sync', (event) => heard.push({{event: event.event}}));
    await api.emit('test-event', payload);
    await arrived(1);
    await api.emitTo('main', 'test-event', payload);
    await arrived(2);
    await api.emit('test-event');
    await arrived(3);
    await unlisten();
    await api.emit('test-event', payload);
    // Deliveries keep their order: once this one is heard, an event after unlisten would have been too.
    await api.emit('sync', null);
    await arrived(4);
    await report('heard', heard);
  }} catch (error) {{
    await report('heard', {{failed: String(error)}});
  }}
}})();
</script>""")


with Origin() as origin, Session() as session:
    shell = launch_local(origin, session, {"events.html": events_page(origin)}, "events.html")
    heard = origin.wait_report("heard", 120)
    assert isinstance(heard, list), heard
    expected_payload = json.loads(PAYLOAD_JSON)
    delivered = {
        "event": "test-event",
        "id": "number",
        "payload": expected_payload,
        "ownKeys": sorted(expected_payload.keys()),
        "plainPrototype": True,
        "polluted": False,
    }
    without_payload = {"event": "test-event", "id": "number", "payload": None, "ownKeys": [],
                       "plainPrototype": True, "polluted": False}
    assert heard == [delivered, delivered, without_payload, {"event": "sync"}], json.dumps(heard, indent=1)
