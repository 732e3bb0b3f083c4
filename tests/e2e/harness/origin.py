"""The local HTTPS origin the window under test loads (https://brivant.localhost:<port> on 127.0.0.1).

It serves registered routes and a folder of test pages for any Host (so other.localhost and sub.brivant.localhost
reach it too), records every request in order, and takes results that pages POST to "/__report". A page gets the
helper `harness.report(key, value)` by loading "/__harness.js".
"""

from __future__ import annotations

import errno
import http.server
import json
import mimetypes
import os
import posixpath
import socket
import socketserver
import ssl
import threading
import time
import urllib.parse
from collections.abc import Callable
from dataclasses import dataclass, field
from pathlib import Path

from . import config

REPORT_PATH = "/__report"
SCRIPT_PATH = "/__harness.js"

# Served at SCRIPT_PATH. Uncaught page errors are reported under "__error" so a failing test can show them.
HARNESS_SCRIPT = b"""(() => {
  const report = (key, value) => fetch('/__report', {
    method: 'POST', keepalive: true, headers: {'Content-Type': 'text/plain'},
    body: JSON.stringify({[key]: value === undefined ? null : value}),
  });
  window.harness = {report};
  window.addEventListener('error', (e) => report('__error', String(e.message)));
  window.addEventListener('unhandledrejection', (e) => report('__error', String(e.reason)));
})();
"""


@dataclass(frozen=True)
class Request:
    """One request as the origin received it. `path` and `query` are the raw (still percent-encoded) text."""

    method: str
    path: str
    query: str
    headers: tuple[tuple[str, str], ...]
    body: bytes
    host: str  # the Host header as sent, port included
    scheme: str  # "https" or "http"
    time: float  # time.monotonic() on arrival

    def header(self, name: str, default: str | None = None) -> str | None:
        wanted = name.lower()
        return next((value for key, value in self.headers if key.lower() == wanted), default)

    @property
    def user_agent(self) -> str | None:
        return self.header("User-Agent")

    @property
    def hostname(self) -> str:
        return urllib.parse.urlsplit("//" + self.host).hostname or ""

    def params(self) -> dict[str, list[str]]:
        return urllib.parse.parse_qs(self.query, keep_blank_values=True)

    def json(self):
        return json.loads(self.body)


@dataclass
class Response:
    """What a route handler may return when a plain body is not enough."""

    status: int = 200
    body: bytes | str = b""
    content_type: str = "text/html; charset=utf-8"
    headers: dict[str, str] = field(default_factory=dict)
    # Sent as it is after the headers instead of `body`, with no Content-Length of the origin's own (the handler
    # gives its framing in `headers`), and the connection closed after it: a body framed by hand or cut short.
    raw_body: bytes | None = None


Handler = Callable[[Request], "Response | bytes | str"]


class Origin:
    """HTTPS server for one test (a context manager). The origin URL, certificate and key default to the build's
    (BRIVANT_PRODUCT_ORIGIN, BRIVANT_TLS_CERT, BRIVANT_TLS_KEY).

        with Origin(pages_dir) as origin:
            origin.route("/api/ping", b'{"ok":true}', "application/json")
            ... origin.url("/") ... origin.wait_request("/api/ping") ... origin.wait_report("result")

    While another process holds the port, start() waits up to `port_wait` seconds for it.
    `http=True` adds a plain-HTTP listener on a free port for the same routes (`origin.http_url(path)`).
    Responses carry "Cache-Control: no-store" unless a handler sets its own, so every load reaches the origin.
    """

    def __init__(self, root: str | os.PathLike | None = None, *, origin: str | None = None,
                 cert: str | None = None, key: str | None = None, http: bool = False,
                 address: str = "127.0.0.1", port_wait: float = 60) -> None:
        parts = urllib.parse.urlsplit(origin or config.product_origin())
        if parts.scheme != "https" or not parts.hostname:
            raise ValueError(f"not an https origin: {origin}")
        self.host = parts.hostname
        self.port = parts.port or 443
        self.root = Path(root).resolve() if root is not None else None
        self._cert = cert or config.tls_cert()
        self._key = key or config.tls_key()
        self._want_http = http
        self._address = address
        self._port_wait = port_wait
        self.http_port: int | None = None
        self._routes: dict[str, tuple[Handler | bytes, str]] = {}
        self._cond = threading.Condition()
        self._requests: list[Request] = []
        self._reports: dict[str, object] = {}
        self._servers: list[_Server] = []
        self._threads: list[threading.Thread] = []

    # --- lifetime -----------------------------------------------------------------------------------------------

    def __enter__(self) -> Origin:
        self.start()
        return self

    def __exit__(self, *exc) -> None:
        self.stop()

    def start(self) -> None:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(self._cert, self._key)
        context.set_alpn_protocols(["http/1.1"])
        # The port is fixed by the build, so another run on this machine (a test of another build tree, the demo)
        # may hold it for a while: wait for it rather than fail at once.
        deadline = time.monotonic() + self._port_wait
        while True:
            try:
                self._serve(_Server((self._address, self.port), self, "https", context))
                break
            except OSError as error:
                if error.errno != errno.EADDRINUSE or time.monotonic() >= deadline:
                    raise RuntimeError(f"test origin cannot listen on {self._address}:{self.port}: {error} "
                                       f"(is another test origin or the demo still running?)") from error
                time.sleep(0.2)
        if self._want_http:
            server = _Server((self._address, 0), self, "http", None)
            self.http_port = server.server_address[1]
            self._serve(server)

    def _serve(self, server: _Server) -> None:
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        thread.start()
        self._servers.append(server)
        self._threads.append(thread)

    def stop(self) -> None:
        for server in self._servers:
            server.shutdown()
            server.server_close()
        for thread in self._threads:
            thread.join(5)
        self._servers.clear()
        self._threads.clear()

    # --- addresses ----------------------------------------------------------------------------------------------

    def url(self, path: str = "/", host: str | None = None) -> str:
        return f"https://{host or self.host}:{self.port}{path}"

    def http_url(self, path: str = "/", host: str | None = None) -> str:
        if self.http_port is None:
            raise RuntimeError("the origin has no plain-HTTP listener: create it with Origin(..., http=True)")
        return f"http://{host or self.host}:{self.http_port}{path}"

    # --- content ------------------------------------------------------------------------------------------------

    def route(self, path: str, handler: Handler | bytes | str, content_type: str = "text/html; charset=utf-8"
              ) -> None:
        """Answers `path` (exact; or every path under a prefix that ends in "*") with fixed bytes or a handler's
        result: a Response, or a body sent as `content_type` with status 200. Routes win over the page folder."""
        body = handler.encode() if isinstance(handler, str) else handler
        with self._cond:
            self._routes[path] = (body, content_type)

    # --- what was received --------------------------------------------------------------------------------------

    def requests(self, path: str | None = None) -> list[Request]:
        """Every request so far in arrival order (the harness's own /__report and /__harness.js left out)."""
        with self._cond:
            return [r for r in self._requests if path is None or r.path == path]

    def wait_request(self, path: str, timeout: float = 30, *, method: str | None = None, since: int = 0
                     ) -> Request:
        """The first request for `path` (and `method`) at index >= since of requests(), waiting up to `timeout`."""
        def find() -> Request | None:
            return next((r for r in self._requests[since:]
                         if r.path == path and (method is None or r.method == method)), None)
        with self._cond:
            if not self._cond.wait_for(lambda: find() is not None, timeout):
                seen = ", ".join(f"{r.method} {r.path}" for r in self._requests) or "none"
                raise TimeoutError(f"no {method or 'request'} {path} in {timeout} s; requests seen: {seen}")
            return find()

    def wait_report(self, key: str, timeout: float = 30):
        """The latest value a page reported under `key`, waiting up to `timeout` s for one."""
        with self._cond:
            if not self._cond.wait_for(lambda: key in self._reports, timeout):
                raise TimeoutError(f"no report {key!r} in {timeout} s; reports: {self._reports!r}")
            return self._reports[key]

    @property
    def reports(self) -> dict[str, object]:
        with self._cond:
            return dict(self._reports)

    # --- serving (called on server threads) ---------------------------------------------------------------------

    def _record(self, request: Request) -> None:
        with self._cond:
            self._requests.append(request)
            self._cond.notify_all()

    def _report(self, body: bytes) -> bool:
        try:
            values = json.loads(body)
        except ValueError:
            return False
        if not isinstance(values, dict):
            return False
        with self._cond:
            self._reports.update(values)
            self._cond.notify_all()
        return True

    def _find_route(self, path: str) -> tuple[Handler | bytes, str] | None:
        with self._cond:
            if path in self._routes:
                return self._routes[path]
            prefixes = [p for p in self._routes if p.endswith("*") and path.startswith(p[:-1])]
            return self._routes[max(prefixes, key=len)] if prefixes else None

    def _respond(self, request: Request) -> Response:
        if request.path == REPORT_PATH:
            # Any page may report, whichever host it was served from.
            cors = {"Access-Control-Allow-Origin": "*", "Access-Control-Allow-Headers": "*"}
            if request.method == "OPTIONS" or (request.method == "POST" and self._report(request.body)):
                return Response(204, headers=cors)
            return Response(400, b"a report is a POST of one JSON object", "text/plain", cors)
        if request.path == SCRIPT_PATH:
            return Response(200, HARNESS_SCRIPT, "text/javascript")
        self._record(request)
        found = self._find_route(request.path)
        if found is not None:
            handler, content_type = found
            if isinstance(handler, bytes):
                return Response(200, handler, content_type)
            result = handler(request)
            return result if isinstance(result, Response) else Response(200, result, content_type)
        return self._static(request)

    def _static(self, request: Request) -> Response:
        if self.root is None:
            return Response(404, b"not found", "text/plain")
        if request.method not in ("GET", "HEAD"):
            return Response(405, b"method not allowed", "text/plain")
        relative = posixpath.normpath(urllib.parse.unquote(request.path)).lstrip("/")
        target = (self.root / relative).resolve()
        if target != self.root and self.root not in target.parents:
            return Response(404, b"not found", "text/plain")
        if target.is_dir():
            target = target / "index.html"
        if not target.is_file():
            return Response(404, b"not found", "text/plain")
        content_type = mimetypes.guess_type(target.name)[0] or "application/octet-stream"
        if content_type.startswith("text/") or content_type in ("application/javascript", "application/json"):
            content_type += "; charset=utf-8"
        return Response(200, target.read_bytes(), content_type)


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, address, origin: Origin, scheme: str, tls: ssl.SSLContext | None) -> None:
        self.origin = origin
        self.scheme = scheme
        self.tls = tls
        super().__init__(address, _Handler)

    def finish_request(self, request, client_address) -> None:
        # The TLS handshake happens here, on the connection's own thread, so a slow client holds up nobody.
        if self.tls is None:
            super().finish_request(request, client_address)
            return
        request.settimeout(30)
        try:
            connection = self.tls.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            return
        try:
            super().finish_request(connection, client_address)
        finally:
            try:
                connection.shutdown(socket.SHUT_WR)
            except OSError:
                pass
            connection.close()


class _Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "BrivantTestOrigin"
    timeout = 30  # idle keep-alive connections end after this

    def log_message(self, *args) -> None:  # the origin's record is the log
        pass

    def _body(self) -> bytes:
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            chunks = []
            while size := int(self.rfile.readline().split(b";")[0], 16):
                chunks.append(self.rfile.read(size))
                self.rfile.readline()
            while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                pass
            return b"".join(chunks)
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _handle(self) -> None:
        server: _Server = self.server  # type: ignore[assignment]
        parts = urllib.parse.urlsplit(self.path)
        request = Request(method=self.command, path=parts.path or "/", query=parts.query,
                          headers=tuple(self.headers.items()), body=self._body(),
                          host=self.headers.get("Host", ""), scheme=server.scheme, time=time.monotonic())
        try:
            response = server.origin._respond(request)
        except Exception as error:  # a broken handler answers 500 and shows up in the test's output
            response = Response(500, f"handler failed: {error!r}", "text/plain")
            print(f"test origin: handler for {request.path} failed: {error!r}", flush=True)
        body = response.body.encode() if isinstance(response.body, str) else response.body
        self.send_response(response.status)
        headers = {"Content-Type": response.content_type, "Cache-Control": "no-store"}
        headers.update(response.headers)
        for name, value in headers.items():
            self.send_header(name, value)
        if response.raw_body is not None:
            self.close_connection = True
            self.send_header("Connection", "close")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(response.raw_body)
            self.wfile.flush()
            self._close_cleanly()
            return
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def _close_cleanly(self) -> None:
        """Ends TLS with its close_notify, as a server that closes the connection on purpose does (an abrupt close
        reads as a TLS error instead)."""
        if isinstance(self.connection, ssl.SSLSocket):
            try:
                self.connection.settimeout(2)
                self.connection.unwrap()
            except (ssl.SSLError, OSError):
                pass

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = do_PATCH = _handle
