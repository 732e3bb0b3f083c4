"""No page can hold the shell: while a foreign frame floods refused calls with huge bodies (300,000 small objects,
nesting far past the limit, lone surrogates, a 64 MiB string) and the product page itself sends huge granted
calls, the product page's trivial granted calls keep being answered, each within a bound stated here. Every
flooding call still gets its own answer."""

from bridge_pages import page, report_js
from flood_pages import FLOOD_DATA
from harness import Origin, Session
from main_thread import BusyRuns
from shell import launch, wait_loaded

# The longest wait a trivial granted call of the product page may see while the flood runs. It covers the web
# process, which the flooding frame shares with the product page: while the frame's script serialises 300,000
# objects the product page's script cannot run either, and on a loaded machine that takes a second or more. The
# shell's own part stays far below (its main thread refuses each flooding call without reading the body and
# reads granted bodies on a worker; bench/bridge_hostile.py measures its longest stall). Before, one such
# refused call held the shell's main thread for over 20 s.
TRIVIAL_CALL_BOUND_MS = 10000
ROUNDS = 2

FOREIGN = """<script>
%(report)s
%(flood)s
(async () => {
  const api = window.brivantDesktop;
  const calls = [['plugin:dialog|open', objects], ['plugin:notification|get_active', objects],
                 ['save_download', deep], ['plugin:notification|notify', {s: '\\uD800'.repeat(1000)}],
                 ['save_download', big]];
  const wrong = [];
  let count = 0;
  parent.postMessage('flood-start', '*');
  // Each call is sent as soon as the previous one is out, so several are in flight at once.
  for (let round = 0; round < %(rounds)d; round++) {
    const pending = [];
    for (const [name, args] of calls) {
      pending.push(api.invoke(name, args).then((v) => ({ok: v}), (e) => ({err: e})));
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    const answers = await Promise.all(pending);
    answers.forEach((answer, i) => {
      count++;
      if (answer.err !== `Command ${calls[i][0]} not allowed by ACL`) wrong.push([calls[i][0], answer]);
    });
  }
  await report('flood', {count, wrong: wrong.slice(0, 5)});
  parent.postMessage('flood-done', '*');
})();
</script>"""

PRODUCT = """<script>
%(report)s
%(flood)s
const api = window.brivantDesktop;
let flooding = true;
let started;
const start = new Promise((resolve) => { started = resolve; });
addEventListener('message', (e) => {
  if (e.data === 'flood-start') started();
  if (e.data === 'flood-done') flooding = false;
});
const trivial = async () => {
  await start;
  const latencies = [];
  const wrong = [];
  while (flooding) {
    const t0 = performance.now();
    const answer = await api.invoke('plugin:notification|get_active').then((v) => ({ok: v}), (e) => ({err: e}));
    latencies.push(performance.now() - t0);
    if (answer.err !== 'Command get_active not found') wrong.push(answer);
    await new Promise((resolve) => setTimeout(resolve, 2));
  }
  latencies.sort((a, b) => a - b);
  return {count: latencies.length, max_ms: latencies[latencies.length - 1],
          median_ms: latencies[latencies.length >> 1], wrong: wrong.slice(0, 5)};
};
// Huge granted calls from the product page itself: judged, read off the main thread, routed.
const huge = async () => {
  await start;
  const answers = [];
  for (let round = 0; round < %(rounds)d; round++) {
    for (const args of [objects, deep, big]) {
      answers.push(await api.invoke('plugin:notification|get_active', args).then((v) => ({ok: v}), (e) => ({err: e})));
    }
  }
  return answers;
};
Promise.all([trivial(), huge()]).then(([t, h]) => { report('trivial', t); report('huge', h); });
</script>"""



with Origin() as origin, Session() as session:
    foreign = origin.url("/frame", host="other.localhost")
    values = {"report": report_js(origin), "flood": FLOOD_DATA, "rounds": ROUNDS}
    origin.route("/", page(PRODUCT % values + f'<iframe src="{foreign}"></iframe>', "product"))
    origin.route("/frame", page(FOREIGN % values))
    shell = launch(session, tls_hosts="other.localhost")
    with BusyRuns(shell.pid) as busy:
        wait_loaded(shell, origin.url("/"))
        flood = origin.wait_report("flood", 150)
    assert flood == {"count": 5 * ROUNDS, "wrong": []}, flood
    trivial = origin.wait_report("trivial", 60)
    huge = origin.wait_report("huge", 60)
    print(f"trivial granted calls during the flood: {trivial['count']}, median {trivial['median_ms']:.1f} ms, "
          f"longest {trivial['max_ms']:.1f} ms (bound {TRIVIAL_CALL_BOUND_MS} ms); the shell's main thread at most "
          f"{busy.longest_ms:.0f} ms held without a break (start-up included)")
    assert trivial["wrong"] == [], trivial
    assert trivial["count"] >= 3, trivial  # answered all through the flood, not only after it
    assert trivial["max_ms"] <= TRIVIAL_CALL_BOUND_MS, trivial
    assert huge == [{"err": "Command get_active not found"}] * (3 * ROUNDS), huge
    assert shell.running(), shell.tail()
