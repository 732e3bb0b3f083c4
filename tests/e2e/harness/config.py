"""What the build tells a test through its environment (set by brivant_add_e2e_test in tests/e2e/CMakeLists.txt)."""

from __future__ import annotations

import os


def _required(name: str) -> str:
    value = os.environ.get(name, "")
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


def source_dir() -> str:
    return _required("BRIVANT_SOURCE_DIR")
