"""Screenshots of a session's screen or of one window, and waiting for a colour to show."""

from __future__ import annotations

import os
import shutil
import subprocess
import tempfile
from pathlib import Path

from .image import Image


class Screenshots:
    """Session's screenshot helpers. Uses the session's `dir`, `env`, `wayland`, `run`, `geometry`, `wait_until`
    and `_shots` (the number of screenshots taken)."""

    def screenshot(self, path: str | os.PathLike | None = None, window: int | None = None) -> Path:
        """Saves the screen, or only `window`'s area of it, as an image (PNG unless `path` says otherwise)."""
        self._shots += 1
        target = Path(path) if path is not None else self.dir / f"screenshot-{self._shots}.png"
        crop: list[str] = []
        if window is not None:
            g = self.geometry(window)
            crop = ["-crop", f"{g.width}x{g.height}+{g.x}+{g.y}", "+repage"]
        if self.wayland:
            # weston-screenshooter writes the whole output into its working folder under a name of its own.
            folder = Path(tempfile.mkdtemp(prefix="shot-", dir=self.dir))
            subprocess.run(["weston-screenshooter"], env=self.env, cwd=folder, check=True, capture_output=True,
                           timeout=60)
            (shot,) = folder.glob("*.png")
            self.run(["convert", str(shot), *crop, str(target)], timeout=60)
            shutil.rmtree(folder, ignore_errors=True)
        else:
            self.run(["import", "-window", "root", *crop, str(target)], timeout=60)
        return target

    def wait_colour(self, window: int, x: int, y: int, colour: tuple[int, int, int], timeout: float = 15) -> Path:
        """Takes screenshots of `window` until its pixel (x, y) has `colour` (a load finishes before the page is
        painted); returns the screenshot that shows it."""
        seen: list[tuple[int, int, int]] = []

        def shows() -> Path | None:
            shot = self.screenshot(self.dir / "wait-colour.png", window)
            seen.append(Image.read(shot).pixel(x, y))
            return shot if seen[-1] == colour else None

        try:
            return self.wait_until(shows, timeout, f"colour {colour} at ({x}, {y})", interval=0.1)
        except TimeoutError as error:
            raise TimeoutError(f"{error}; last seen {seen[-1] if seen else None}") from None

    @staticmethod
    def read_image(path: str | os.PathLike) -> Image:
        return Image.read(path)

    @staticmethod
    def pixel(path: str | os.PathLike, x: int, y: int) -> tuple[int, int, int]:
        """The (r, g, b) colour of one pixel of an image file; use read_image for many pixels of one image."""
        return Image.read(path).pixel(x, y)
