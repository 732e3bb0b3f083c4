"""The notification server side of the shell's notification tests: dunst on the test's private session bus (read
back with `dunstctl`), the Notify calls as `dbus-monitor` sees them on the same bus, and a bus without any server."""

from __future__ import annotations

import json
import re
from dataclasses import dataclass, field
from pathlib import Path

from harness import Session

# A session bus on which nothing provides notifications and nothing can be started to.
BARE_BUS = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path={path}</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# Notifications stay until the test acts on them; a left click runs the default action; all of them show at once
# (dunst 1.12 shows 20 by default and holds the others back); the history keeps more than any test shows (dunst's
# own default keeps 20).
DUNSTRC = """[global]
    mouse_left_click = do_action, close_current
    notification_limit = 0
    history_length = 100
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
"""


def configure_dunst(session: Session) -> None:
    """dunst, when the bus starts it (or a test does), reads this session's configuration."""
    folder = Path(session.config_home) / "dunst"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "dunstrc").write_text(DUNSTRC)


def start_bare_bus(session: Session) -> str:
    """Starts a session bus without any notification server in `session`; returns its address."""
    config = Path(session.dir) / "bare-bus.conf"
    config.write_text(BARE_BUS.format(path=Path(session.runtime_dir) / "bare-bus"))
    bus = session.launch("dbus-daemon", ["--config-file", str(config), "--nofork", "--print-address=1"])
    return bus.wait_stdout(r"^unix:", 10).text


def dunst_count(session: Session, which: str = "displayed") -> int:
    result = session.run(["dunstctl", "count", which], check=False)
    return int(result.stdout.strip()) if result.returncode == 0 and result.stdout.strip().isdigit() else 0


def wait_displayed(session: Session, count: int, timeout: float = 30) -> None:
    session.wait_until(lambda: dunst_count(session) >= count, timeout, f"dunst to display {count} notifications")


def dunst_history(session: Session) -> list[dict[str, object]]:
    """Every notification dunst has moved to its history (closed ones), oldest first, as plain values."""
    data = json.loads(session.run(["dunstctl", "history"]).stdout)["data"][0]
    return [{key: value["data"] for key, value in entry.items()} for entry in reversed(data)]


def close_all_and_read(session: Session, count: int, timeout: float = 30) -> list[dict[str, object]]:
    """Waits for `count` shown notifications, closes them into dunst's history and returns that history."""
    wait_displayed(session, count, timeout)
    session.run(["dunstctl", "close-all"])
    session.wait_until(lambda: dunst_count(session, "history") >= count, 10, "dunst to move them to its history")
    return dunst_history(session)


@dataclass
class NotifyCall:
    """One org.freedesktop.Notifications.Notify call as dbus-monitor printed it."""

    app_name: str
    app_icon: str
    summary: str
    body: str
    actions: list[str]
    hints: dict[str, str] = field(default_factory=dict)


_STRING = re.compile(r'^\s*string "(.*)"$')


def _parse_call(lines: list[str]) -> NotifyCall:
    strings: list[str] = []
    hints: dict[str, str] = {}
    section = "args"  # args, actions, hints
    key = None
    for line in lines:
        stripped = line.strip()
        if stripped.startswith("array ["):
            section = "actions" if section == "args" else "hints"
            continue
        match = _STRING.match(line)
        variant = re.match(r'^\s*variant\s+(\w+) "?(.*?)"?$', line)
        if section == "hints" and variant and key is not None:
            hints[key] = variant.group(2)
            key = None
        elif match and section == "hints":
            key = match.group(1)
        elif match:
            strings.append(match.group(1))
    app_name, app_icon, summary, body, *actions = strings
    return NotifyCall(app_name, app_icon, summary, body, actions, hints)


class NotifyMonitor:
    """dbus-monitor on the session bus, watching Notify calls; `calls()` parses what it has printed so far."""

    def __init__(self, session: Session) -> None:
        self.process = session.launch("dbus-monitor", ["--session", "--monitor",
                                                       "type='method_call',interface='org.freedesktop.Notifications',"
                                                       "member='Notify'"])
        # dbus-monitor prints a NameAcquired signal of its own once it listens.
        self.process.wait_stdout(r"NameAcquired|NameLost|member=", 20)

    def calls(self) -> list[NotifyCall]:
        calls: list[list[str]] = []
        current: list[str] | None = None
        for line in self.process.stdout_lines:
            if not line.startswith((" ", "\t")):
                current = [] if line.startswith("method call") and "member=Notify" in line else None
                if current is not None:
                    calls.append(current)
            elif current is not None:
                current.append(line)
        return [_parse_call(call) for call in calls if call]

    def wait_calls(self, session: Session, count: int, timeout: float = 30) -> list[NotifyCall]:
        return session.wait_until(lambda: (lambda c: c if len(c) >= count else None)(self.calls()), timeout,
                                  f"{count} Notify calls on the bus")
