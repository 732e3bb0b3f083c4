"""End-to-end harness: a private desktop (Session), a local HTTPS origin (Origin) and the build's settings
(config). See README.md in this folder."""

from . import config
from .image import Image
from .origin import Origin, Request, Response
from .process import LineMatch, Process, ProcessExited
from .session import Geometry, Session, WaylandUnsupported, WaylandWindow, default_display_server

__all__ = ["config", "Geometry", "Image", "LineMatch", "Origin", "Process", "ProcessExited", "Request", "Response",
           "Session", "WaylandUnsupported", "WaylandWindow", "default_display_server"]
