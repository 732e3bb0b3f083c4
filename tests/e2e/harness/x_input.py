"""Input and window moves on X11 through the XTEST extension (xdotool, xmodmap): what a Wayland compositor lets no
other program do."""

from __future__ import annotations

import re
import time


class WaylandUnsupported(RuntimeError):
    """An X helper was called in a Wayland session: the compositor offers no way to do it from outside."""


class XInput:
    """Session's X helpers. Uses the session's `wayland`, `window_manager`, `run` and `_keycodes` (the non-ASCII
    characters given a spare keycode by type())."""

    def resize(self, window: int, width: int, height: int) -> None:
        self._xdotool("windowsize", str(window), str(width), str(height))

    def move(self, window: int, x: int, y: int) -> None:
        self._xdotool("windowmove", str(window), str(x), str(y))

    def focus(self, window: int) -> None:
        if self.window_manager:
            self._xdotool("windowactivate", "--sync", str(window))
        else:
            self._xdotool("windowfocus", "--sync", str(window))

    def key(self, *keys: str, window: int | None = None) -> None:
        """Presses key combinations such as "ctrl+l" or "Return" (xdotool names) through the XTEST extension, so
        that GTK takes them as real input; `window` is focused first."""
        if window is not None:
            self.focus(window)
        self._xdotool("key", "--delay", "30", *keys)

    def type(self, text: str, window: int | None = None) -> None:
        """Types text, any Unicode included; `window` is focused first."""
        if window is not None:
            self.focus(window)
        self._map_characters(text)
        self._xdotool("type", "--delay", "12", "--", text)

    def _map_characters(self, text: str) -> None:
        # xdotool types a character missing from the keymap by remapping a spare key just for that keystroke, and
        # GTK often reads the key before it has seen the new mapping (characters go missing). So every such
        # character gets a spare keycode of its own first, and typing then uses ordinary keys.
        self._x_only("type")
        wanted = {ch for ch in text if not ch.isascii()} - set(self._keycodes)
        if not wanted:
            return
        keymap = self.run(["xmodmap", "-pke"]).stdout
        free = [int(code) for code in re.findall(r"^keycode\s+(\d+) =\s*$", keymap, re.MULTILINE)]
        reusable = [code for ch, code in self._keycodes.items() if ch not in text]
        if len(wanted) > len(free) + len(reusable):
            raise ValueError(f"too many distinct non-ASCII characters to type at once: {len(wanted)}")
        expressions = []
        for ch, code in zip(sorted(wanted), free + reusable):
            self._keycodes = {c: k for c, k in self._keycodes.items() if k != code}
            self._keycodes[ch] = code
            keysym = f"U{ord(ch):04X}"
            expressions += ["-e", f"keycode {code} = {keysym} {keysym}"]
        self.run(["xmodmap", *expressions])
        time.sleep(0.2)  # let clients take in the new keymap before the first key arrives

    def click(self, x: int, y: int, button: int = 1) -> None:
        """Clicks at a position on the screen (root window coordinates)."""
        self._xdotool("mousemove", "--sync", str(x), str(y), "click", str(button))

    def _xdotool(self, *args: str) -> str:
        self._x_only("xdotool")
        return self.run(["xdotool", *args]).stdout

    def _x_only(self, what: str) -> None:
        if self.wayland:
            raise WaylandUnsupported(
                f"{what} needs X11, and this session runs Wayland (weston): a Wayland compositor lets no other "
                f"program move, size, focus or type into a window. Find out through the page (innerWidth, reports), "
                f"wayland_windows() or screenshot() instead, or run this part on X11 only")
