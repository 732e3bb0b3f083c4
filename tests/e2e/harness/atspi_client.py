"""A screen reader's view of one application: reads and operates it through AT-SPI on the accessibility bus of the
session it runs in, and prints what it found as JSON, one line per step.

Runs with the system's Python, which has the distribution's AT-SPI bindings (python3-pyatspi), whatever Python
runs the tests:

    /usr/bin/python3 atspi_client.py --listen
    /usr/bin/python3 atspi_client.py <pid> '<steps as JSON>'

Like a screen reader it registers its event listeners before it looks at anything. With --listen it does only
that, and prints each focus event as {"focus": {"role", "name"}, "event", "pid"} until it is ended: started before
the application, it is what tells the application (and a sandboxed web process, which learns of listeners only
when it starts) that a screen reader listens. Otherwise each step names a node by its role and name, searched
under the application whose process is <pid>, and waits for it up to the step's "timeout" (seconds, default 60):

    {"op": "path", "match": M}      the roles and names from the application down to the node
    {"op": "tree", "match": M}      the node's subtree: {"role", "name", "children"}
    {"op": "node", "match": M}      the node: role, name, states, action names, text, child count
    {"op": "activate", "match": M, "action": NAME}   runs the node's action NAME (the first when not given);
                                    "done" is its answer, None when the answer was lost ("reply_lost")
    {"op": "text", "match": M}      the names and texts of the node's subtree, in reading order

M is {"role": "button", "name": "OK"} (role names are AT-SPI's with spaces, by enum name or nickname),
"name_re" instead of "name" for a regular expression (re.search), optionally "within": another M the node must
lie under, and "own_process": true to search only the application's own objects, not what another process embeds
in them (a page whose web process is held by a modal dialog answers nothing until the dialog closes). Each result line
repeats the step's "op" (and its "id" when given). A step that fails prints {"op", "error"} and ends the client
with status 1.
"""

from __future__ import annotations

import json
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

MAX_DEPTH = 60
MAX_NODES = 5000


class StepFailed(RuntimeError):
    pass


def emit(result: dict) -> None:
    print(json.dumps(result, ensure_ascii=False), flush=True)


def _role_names() -> dict[str, int]:
    # Each role by its enum name and by its nickname, spaces for dashes: releases rename some nicknames (a push
    # button's is "push-button" in AT-SPI 2.46, "button" in 2.56, its enum renamed alike: see RENAMED).
    names: dict[str, int] = {}
    for value, role in Atspi.Role.__enum_values__.items():
        names.setdefault(role.value_nick.replace("-", " "), value)
        names.setdefault(role.value_name.removeprefix("ATSPI_ROLE_").lower().replace("_", " "), value)
    return names


ROLES = _role_names()


def role_of(node) -> str:
    """The role's nickname as this release has it ("push button" or "button", "document web")."""
    return node.get_role().value_nick.replace("-", " ")


# Roles AT-SPI renamed: either name finds the role on every release.
RENAMED = {"button": "push button", "push button": "button"}


def role_value(name: str) -> int:
    for candidate in (name, RENAMED.get(name)):
        if candidate in ROLES:
            return ROLES[candidate]
    raise StepFailed(f"no role {name!r} in this AT-SPI")


def name_of(node) -> str:
    return node.get_name() or ""


def matches(node, match: dict) -> bool:
    if "role" in match and int(node.get_role()) != role_value(match["role"]):
        return False
    if "name" in match and name_of(node) != match["name"]:
        return False
    if "name_re" in match and not re.search(match["name_re"], name_of(node)):
        return False
    return True


def children_of(node) -> list:
    found = []
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            found.append(child)
    return found


def describe(match: dict) -> str:
    text = f"{match.get('role', 'any role')} {match.get('name', match.get('name_re', ''))!r}"
    if "within" in match:
        text += f" within {describe(match['within'])}"
    return text


class Reader:
    def __init__(self, pid: int, report_focus: bool = False) -> None:
        self.pid = pid
        self.report_focus = report_focus
        # First of all, as a screen reader does.
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused", "focus:")
        pyatspi.Registry.registerEventListener(self._on_other, "object:children-changed", "document:load-complete",
                                               "window:activate")

    # --- events ----------------------------------------------------------------------------------------------------

    def _on_focus(self, event) -> None:
        if not self.report_focus or (event.type.startswith("object:state-changed") and not event.detail1):
            return
        try:
            emit({"focus": {"role": role_of(event.source), "name": name_of(event.source)}, "event": str(event.type),
                  "pid": event.source.get_process_id()})
        except GLib.Error:
            pass

    def _on_other(self, _event) -> None:
        pass  # heard so that the application knows someone listens; the tree is read directly

    def pump(self, seconds: float) -> None:
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if not context.iteration(False):
                time.sleep(0.02)

    def wait(self, what: str, condition, timeout: float):
        deadline = time.monotonic() + timeout
        while True:
            result = condition()
            if result is not None:
                return result
            if time.monotonic() >= deadline:
                raise StepFailed(f"no {what} after {timeout} s")
            self.pump(0.2)

    # --- the tree --------------------------------------------------------------------------------------------------

    def application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children_of(desktop):
            try:
                if app.get_process_id() == self.pid:
                    app.clear_cache()
                    return app
            except GLib.Error:
                continue
        return None

    def walk(self, root, path: tuple = (), own_process: bool = False):
        """(node, its ancestors) for the subtree of root, depth first, in child order; with own_process, only
        nodes of the application's own process (what another process embeds, a web page, is left out)."""
        stack = [(root, path)]
        seen = 0
        while stack:
            node, above = stack.pop()
            seen += 1
            if seen > MAX_NODES or len(above) > MAX_DEPTH:
                return
            try:
                if own_process and node.get_process_id() != self.pid:
                    continue
            except GLib.Error:
                continue
            yield node, above
            try:
                here = (*above, node)
                stack.extend((child, here) for child in reversed(children_of(node)))
            except GLib.Error:
                continue

    def find(self, match: dict, root=None):
        """The first node (depth first) matching `match` under root (the application), with its ancestors."""
        if root is None:
            root = self.application()
            if root is None:
                return None
        within = match.get("within")
        if within is not None:
            outer = self.find(within, root)
            if outer is None:
                return None
            inner = {k: v for k, v in match.items() if k != "within"}
            inner.setdefault("own_process", bool(within.get("own_process")))
            found = self.find(inner, outer[0])
            return (found[0], (*outer[1], outer[0], *found[1][1:])) if found else None
        for node, above in self.walk(root, own_process=bool(match.get("own_process"))):
            try:
                if matches(node, match):
                    return node, above
            except GLib.Error:
                continue
        return None

    def wait_for(self, match: dict, timeout: float):
        return self.wait(describe(match), lambda: self.find(match), timeout)

    def subtree(self, node, own_process: bool = False) -> dict:
        def build(current, depth: int) -> dict:
            entry = {"role": role_of(current), "name": name_of(current)}
            if depth < MAX_DEPTH:
                entry["children"] = [build(child, depth + 1) for child in children_of(current)
                                     if not own_process or child.get_process_id() == self.pid]
            return entry

        return build(node, 0)

    @staticmethod
    def text_of(node) -> str | None:
        try:
            text = node.queryText()
        except NotImplementedError:
            return None
        return text.getText(0, text.characterCount)

    @staticmethod
    def actions_of(node) -> list[str]:
        try:
            action = node.queryAction()
        except NotImplementedError:
            return []
        return [action.getName(index) for index in range(action.nActions)]

    def details(self, node) -> dict:
        states = node.get_state_set()
        return {"role": role_of(node), "name": name_of(node), "actions": self.actions_of(node),
                "text": self.text_of(node), "child_count": node.get_child_count(),
                "states": sorted(pyatspi.stateToString(state) for state in states.getStates())}

    # --- steps -----------------------------------------------------------------------------------------------------

    def run(self, step: dict) -> dict:
        match = step.get("match", {})
        timeout = float(step.get("timeout", 60))
        op = step["op"]
        node, above = self.wait_for(match, timeout)
        if op == "path":
            return {"path": [{"role": role_of(n), "name": name_of(n)} for n in (*above, node)]}
        if op == "tree":
            return {"tree": self.subtree(node, bool(match.get("own_process")))}
        if op == "node":
            return {"node": self.details(node)}
        if op == "text":
            texts = []
            for current, _ in self.walk(node, own_process=bool(match.get("own_process"))):
                for piece in (name_of(current), self.text_of(current)):
                    if piece and piece.strip() and (not texts or texts[-1] != piece):
                        texts.append(piece)
            return {"texts": texts}
        if op == "activate":
            names = self.actions_of(node)
            if not names:
                raise StepFailed(f"{describe(match)} offers no action")
            wanted = step.get("action")
            if wanted is not None and wanted not in names:
                raise StepFailed(f"{describe(match)} has no action {wanted!r}: {names}")
            index = names.index(wanted) if wanted is not None else 0
            result = {"actions": names, "node": {"role": role_of(node), "name": name_of(node)}}
            try:
                result["done"] = bool(node.queryAction().doAction(index))
            except GLib.Error as error:
                # A button that closes its own dialog may take the dialog's objects with it before the toolkit
                # answers (GTK 4.8): the press happened, the answer is lost. What the press did is for the test
                # to see in the application.
                result["done"], result["reply_lost"] = None, str(error)
            return result
        raise StepFailed(f"unknown step {op!r}")


def listen() -> int:
    reader = Reader(0, report_focus=True)
    emit({"listening": True})
    while True:
        reader.pump(60)


def main() -> int:
    if sys.argv[1:] == ["--listen"]:
        return listen()
    pid, steps = int(sys.argv[1]), json.loads(sys.argv[2])
    reader = Reader(pid)
    for step in steps:
        head = {"op": step["op"], **({"id": step["id"]} if "id" in step else {})}
        try:
            emit({**head, **reader.run(step)})
        except (StepFailed, GLib.Error) as error:
            emit({**head, "error": str(error)})
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
