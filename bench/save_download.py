#!/usr/bin/env python3
"""save_download from a page Uint8Array to a file, against a raw write of the same bytes to the same folder, in
the same run.

The product page (granted save_download) saves SIZE bytes (64 MiB by default) three times; the raw write is this
script writing the same number of bytes into the same Downloads folder with one open/write/close, three times.
Medians are compared: bar >= 0.5x the raw write's throughput. The shell's peak resident memory (VmHWM) is read
before and after the large saves: bar growth <= 2x the payload. A 1 KiB save's round trip is reported against a
trivial granted call (plugin:notification|get_active, answered "not found" without reading anything), the
trivial call of the bridge benchmark for a product page. Figures are printed beside their bars, never asserted.

    bench/save_download.py --shell BIN --cert PEM --key PEM --origin https://brivant.localhost:47443 [--size N]

(the bench-save target passes all but --size).
"""

from __future__ import annotations

import argparse
import os
import statistics
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "e2e"))

from harness import Origin, Session, config  # noqa: E402

THROUGHPUT_BAR = 0.5
RSS_BAR = 2.0
SMALL_CALLS = 300

PAGE = """<!doctype html><html><body><script src="/__harness.js"></script><script>
const api = window.brivantDesktop;
const time = async (n, call) => {
  const t0 = performance.now();
  for (let i = 0; i < n; i++) await call(i);
  return (performance.now() - t0) / n;
};
(async () => {
  try {
    const trivial = () => api.invoke('plugin:notification|get_active').catch(() => {});
    const small = new Uint8Array(1024).fill(1);
    await time(100, trivial);
    const trivial_ms = await time(%(calls)d, trivial);
    const small_ms = await time(%(calls)d, (i) => api.invoke('save_download', {filename: 'small-' + i + '.bin', bytes: small}));
    const large = new Uint8Array(%(size)d);
    for (let i = 0; i < large.length; i += 4096) large[i] = i & 255;
    await fetch('/ready-for-large', {method: 'POST'});
    const large_ms = [];
    for (let r = 0; r < 3; r++) {
      const t0 = performance.now();
      await api.invoke('save_download', {filename: 'large.bin', bytes: large});
      large_ms.push(performance.now() - t0);
    }
    harness.report('bench', {trivial_ms, small_ms, large_ms});
  } catch (error) {
    harness.report('bench', {error: String(error)});
  }
})();
</script></body></html>"""


def raw_write_ms(folder: Path, size: int) -> list[float]:
    data = bytes(size)
    times = []
    for r in range(3):
        target = folder / f"raw-{r}.bin"
        t0 = time.perf_counter()
        fd = os.open(target, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o666)
        view = memoryview(data)
        while view:
            view = view[os.write(fd, view):]
        os.close(fd)
        times.append((time.perf_counter() - t0) * 1000)
        target.unlink()
    return times


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    config.add_build_options(parser)
    parser.add_argument("--size", type=int, default=64 << 20, help="bytes of the large save")
    args = parser.parse_args()
    config.require_options(parser, args, ("shell", "cert", "key", "origin"))

    with Origin(origin=args.origin, cert=args.cert, key=args.key) as origin, Session() as session:
        downloads = Path(session.downloads)
        hwm = {}
        shell = None

        def ready(_request) -> str:
            hwm["before"] = shell.vm_hwm_kib()
            return "ok"

        origin.route("/ready-for-large", ready, "text/plain")
        origin.route("/", PAGE % {"calls": SMALL_CALLS, "size": args.size})
        shell = session.launch(args.shell)
        result = origin.wait_report("bench", 1800)
        if "error" in result:
            print(f"save_download bench: the page failed: {result['error']}")
            return 1
        hwm["after"] = shell.vm_hwm_kib()
        saved = downloads / "large.bin"
        assert saved.stat().st_size == args.size, "the large save wrote the whole payload"
        raw = raw_write_ms(downloads, args.size)
        shell.terminate()

    mib = args.size / (1 << 20)
    save_ms, raw_ms = statistics.median(result["large_ms"]), statistics.median(raw)
    ratio = raw_ms / save_ms
    growth = (hwm["after"] - hwm["before"]) * 1024 / args.size
    print(f"save_download {mib:.0f} MiB from a page Uint8Array vs a raw write to the same folder (median of 3)")
    print(f"  save {save_ms:9.1f} ms  {args.size / 1e6 / (save_ms / 1000):8.0f} MB/s")
    print(f"  raw  {raw_ms:9.1f} ms  {args.size / 1e6 / (raw_ms / 1000):8.0f} MB/s")
    print(f"  save/raw throughput {ratio:5.2f}x   bar >= {THROUGHPUT_BAR}x   {'within' if ratio >= THROUGHPUT_BAR else 'MISSED'}")
    print(f"  shell peak RSS growth {growth:5.2f}x payload ({hwm['before'] // 1024} -> {hwm['after'] // 1024} MiB)   "
          f"bar <= {RSS_BAR}x   {'within' if growth <= RSS_BAR else 'MISSED'}")
    print(f"  1 KiB save round trip {result['small_ms'] * 1000:7.0f} us vs trivial call "
          f"{result['trivial_ms'] * 1000:5.0f} us ({result['small_ms'] / result['trivial_ms']:.2f}x), "
          f"{SMALL_CALLS} calls each")
    print(f"  large saves (ms): {[round(x) for x in result['large_ms']]}, raw writes (ms): {[round(x) for x in raw]}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
