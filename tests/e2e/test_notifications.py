"""Native notifications from the product page in the real window, shown by a real notification server (dunst on
the test's private session bus): the command answers and argument errors, what the server receives and shows (in
the application's name, "Brivant" as the default title, the icon and the sound hint), and the page's standard
Notification interface (the constructor, the permission property, requestPermission)."""

import json
import shutil
from pathlib import Path

from bridge_pages import calls_script, check_answers, not_found, page
from desktop_notifications import NotifyMonitor, close_all_and_read, configure_dunst
from harness import Origin, Session, config
from shell import IDENTIFIER, launch, wait_loaded

TYPE_ERROR = "[json.exception.type_error.302] type must be {}, but is {}"
OPTIONS_ERROR = "invalid args `options` for command `notify`: "
NOTIFY = "api.invoke('plugin:notification|notify', {})"


def notify(options: str) -> str:
    return NOTIFY.format("{options: " + options + "}")


with Origin() as origin, Session() as session:
    configure_dunst(session)
    icon = Path(session.home) / "invoice icon.png"
    shutil.copyfile(Path(config.source_dir()) / "icons" / "32x32.png", icon)
    icon_url = icon.as_uri()

    calls = [
        (notify("{title: 'Invoice ready', body: 'Račun je spreman'}"), {"ok": None}),
        (notify("{body: 'Without a title'}"), {"ok": None}),
        (notify(f"{{title: 'With icon', icon: {json.dumps(icon_url)}, sound: 'message-new-instant', silent: false}}"),
         {"ok": None}),
        (notify("{title: 'Web icon', icon: 'https://brivant.app/icon.png'}"), {"ok": None}),
        ("api.invoke('plugin:notification|request_permission')", {"ok": "granted"}),
        ("api.invoke('plugin:notification|is_permission_granted')", {"ok": True}),
        (NOTIFY.format("{}"), {"err": OPTIONS_ERROR + "command notify missing required key options"}),
        (notify("'Hi'"), {"err": OPTIONS_ERROR + TYPE_ERROR.format("object", "string")}),
        (notify("{title: 5}"), {"err": OPTIONS_ERROR + TYPE_ERROR.format("string", "number")}),
        (notify("{title: 'x', ongoing: 'yes'}"), {"err": OPTIONS_ERROR + TYPE_ERROR.format("boolean", "string")}),
        ("api.invoke('plugin:notification|get_active')", not_found("get_active")),
        ("api.invoke('plugin:notification|show')", not_found("show")),
    ]
    # The permission is read before anything else runs, then the calls, then the page's Notification interface.
    shim = """
      new Notification('From the shim', {body: 'Shim body'});
      await report('permission-later', Notification.permission);
      try { Notification.permission = 'denied'; await report('assigned', 'no error'); }
      catch (error) { await report('assigned', error.message); }
      await report('request', await Notification.requestPermission());
    """
    origin.route("/", page("<script>const atLoad = Notification.permission;</script>"
                           + calls_script(origin, "calls", [c for c, _ in calls],
                                          "await report('permission-at-load', atLoad);" + shim), "notifications"))
    monitor = NotifyMonitor(session)
    shell = launch(session)
    wait_loaded(shell, origin.url("/"))

    check_answers("calls", origin.wait_report("calls", 60), calls)
    assert origin.wait_report("permission-at-load", 10) == "default"
    assert origin.wait_report("permission-later", 10) == "granted"
    assert origin.wait_report("assigned", 10) == "Readonly property"
    assert origin.wait_report("request", 10) == "granted"

    # What the server shows: tasks deliver in parallel, so by title.
    expected = {"Invoice ready": "Račun je spreman", "Brivant": "Without a title", "With icon": "",
                "Web icon": "", "From the shim": "Shim body"}
    shown = {entry["summary"]: entry for entry in close_all_and_read(session, len(expected))}
    assert sorted(shown) == sorted(expected), shown
    for title, body in expected.items():
        assert shown[title]["body"] == body, (title, shown[title])
        assert shown[title]["appname"] == "Brivant", shown[title]
    assert shown["With icon"]["icon_path"] == str(icon), shown["With icon"]

    # What the server was sent: the application's icon and .desktop entry on every one; the page's icon as the
    # image, and its sound as the standard hint, only where it gave them.
    sent = {call.summary: call for call in monitor.wait_calls(session, len(expected))}
    for call in sent.values():
        assert call.app_name == "Brivant" and call.app_icon == IDENTIFIER, call
        assert call.hints.get("desktop-entry") == IDENTIFIER, call
        assert call.actions[0] == "default", call
    assert sent["With icon"].hints.get("image-path") == icon_url, sent["With icon"]
    assert sent["With icon"].hints.get("sound-name") == "message-new-instant", sent["With icon"]
    for title in ("Invoice ready", "Brivant", "Web icon", "From the shim"):
        assert "image-path" not in sent[title].hints and "sound-name" not in sent[title].hints, sent[title]
    assert shell.running(), shell.tail()
