"""What the build tells a test through its environment (set by brivant_add_e2e_test in tests/e2e/CMakeLists.txt)."""

from __future__ import annotations

import argparse
import os


def given(name: str) -> str | None:
    """The setting `name` (e.g. BRIVANT_BIN) when the build put it in the environment, else None."""
    return os.environ.get(name) or None


def _required(name: str) -> str:
    value = given(name)
    if not value:
        raise RuntimeError(f"{name} is not set: run end-to-end tests through ctest (ctest --preset default -R e2e) "
                           f"or set it by hand")
    return value


def shell_bin() -> str:
    """The shell executable (BRIVANT_BIN); only given when the shell is part of the build."""
    return _required("BRIVANT_BIN")


def bare_bin() -> str:
    """The bare GTK + WebKit window (BRIVANT_BARE_BIN): `bare <url> <trusted-cert.pem>`."""
    return _required("BRIVANT_BARE_BIN")


def desktop_portal_bin() -> str:
    """The stand-in desktop portal, file chooser and settings (BRIVANT_DESKTOP_PORTAL_BIN), see tests/e2e/portal/."""
    return _required("BRIVANT_DESKTOP_PORTAL_BIN")


def file_manager_bin() -> str:
    """The stand-in file manager (BRIVANT_FILE_MANAGER_BIN), see tests/e2e/portal/."""
    return _required("BRIVANT_FILE_MANAGER_BIN")


def tls_cert() -> str:
    """The PEM certificate test builds trust for the product host (BRIVANT_TLS_CERT)."""
    return _required("BRIVANT_TLS_CERT")


def tls_key() -> str:
    return _required("BRIVANT_TLS_KEY")


def product_origin() -> str:
    """The origin the test build was configured with (BRIVANT_PRODUCT_ORIGIN), e.g. https://brivant.localhost:47443."""
    return _required("BRIVANT_PRODUCT_ORIGIN")


def debug_build() -> bool:
    """Whether the build under test is a debug build (BRIVANT_DEBUG_BUILD=1), which offers the web inspector."""
    return given("BRIVANT_DEBUG_BUILD") == "1"


def gtk_version() -> tuple[int, ...]:
    """The version of GTK the build compiled against (BRIVANT_GTK_VERSION, e.g. "4.8.3"), as numbers."""
    return tuple(int(part) for part in _required("BRIVANT_GTK_VERSION").split("."))


def source_dir() -> str:
    return _required("BRIVANT_SOURCE_DIR")


def add_build_options(parser: argparse.ArgumentParser, shell_help: str = "brivant") -> None:
    """A benchmark's options for what the build gives: --shell, --cert, --key and --origin, each defaulting to the
    setting in the environment (the shell, the test certificate and its key, the test origin)."""
    parser.add_argument("--shell", default=given("BRIVANT_BIN"), help=shell_help)
    parser.add_argument("--cert", default=given("BRIVANT_TLS_CERT"))
    parser.add_argument("--key", default=given("BRIVANT_TLS_KEY"))
    parser.add_argument("--origin", default=given("BRIVANT_PRODUCT_ORIGIN"))


def require_options(parser: argparse.ArgumentParser, args: argparse.Namespace, names: tuple[str, ...]) -> None:
    """Ends the benchmark with a usage error naming each option of `names` that neither the command line nor the
    environment gave."""
    missing = [name for name in names if not getattr(args, name)]
    if missing:
        parser.error("missing " + ", ".join(f"--{name.replace('_', '-')}" for name in missing))
