"""What flooding pages send: arguments a hostile page can build cheaply that cost a naive reader dearly."""

# 300,000 small objects (~6 MB of JSON), nesting far past the limit, a 64 MiB string.
FLOOD_DATA = """
const objects = {a: Array.from({length: 300000}, (_, i) => ({i, s: 'x'}))};
const deep = (() => { let v = 1; for (let i = 0; i < 5000; i++) v = [v]; return {v}; })();
const big = {s: 'x'.repeat(64 << 20)};
"""
