// framework/js/plugins/notification_shim.js: the page's Notification interface over the page API's invoke, run in
// node against the real script text in a window of its own.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createContext, runInContext } from 'node:vm';

const scriptPath = new URL('../../../framework/js/plugins/notification_shim.js', import.meta.url).pathname;
const script = readFileSync(scriptPath, 'utf8');

// A window whose page API records each call and answers it from `answers` (name -> value or Error) when the
// test settles it.
function page(answers = {}) {
  const calls = [];
  const window = {
    brivantDesktop: {
      invoke(name, args) {
        return new Promise((resolve, reject) => {
          calls.push({ name, args, settle: () => {
            const answer = answers[name];
            answer instanceof Error ? reject(answer.message) : resolve(answer);
          } });
        });
      },
    },
  };
  window.window = window;
  const context = createContext(window);
  runInContext(script, context, { filename: scriptPath });
  const settleAll = async () => {
    for (const call of calls.splice(0)) {
      call.settle();
    }
    await new Promise((resolve) => setImmediate(resolve));
  };
  return { window, calls, settleAll, run: (code) => runInContext(code, context) };
}

const granted = { 'plugin:notification|is_permission_granted': true, 'plugin:notification|request_permission': 'granted' };

test('permission reads "default" at load and follows the start-up query', async () => {
  const cases = [[true, 'granted'], [false, 'denied'], [null, 'default'], [new Error('not allowed'), 'default']];
  for (const [answer, expected] of cases) {
    const p = page({ 'plugin:notification|is_permission_granted': answer });
    assert.equal(p.window.Notification.permission, 'default');
    assert.deepEqual(p.calls.map((c) => c.name), ['plugin:notification|is_permission_granted']);
    await p.settleAll();
    assert.equal(p.window.Notification.permission, expected, String(answer));
  }
});

test('assigning the permission throws "Readonly property" and changes nothing', async () => {
  const p = page(granted);
  await p.settleAll();
  assert.throws(() => p.run('"use strict"; Notification.permission = "denied";'), { message: 'Readonly property' });
  assert.throws(() => p.run('Notification.permission = "denied";'), { message: 'Readonly property' });
  assert.equal(p.window.Notification.permission, 'granted');
});

test('constructing or calling sends notify with a frozen copy of the options, titled, without waiting', async () => {
  const p = page(granted);
  await p.settleAll();
  p.run(`
    globalThis.options = {body: 'Hello', icon: 'mail-unread'};
    globalThis.made = new Notification('First', options);
    Notification('Second', options);
    new Notification('Bare');
  `);
  const sent = p.calls.map((c) => [c.name, c.args.options]);
  assert.deepEqual(JSON.parse(JSON.stringify(sent)), [
    ['plugin:notification|notify', { body: 'Hello', icon: 'mail-unread', title: 'First' }],
    ['plugin:notification|notify', { body: 'Hello', icon: 'mail-unread', title: 'Second' }],
    ['plugin:notification|notify', { title: 'Bare' }],
  ]);
  assert.ok(sent.every(([, options]) => Object.isFrozen(options)));
  // The page's own object is neither titled nor frozen, so it serves again.
  assert.equal(Object.isFrozen(p.window.options), false);
  assert.equal(p.window.options.title, undefined);
  assert.equal(typeof p.window.made.close, 'function');
});

test('requestPermission fulfils with the answer and sets the permission', async () => {
  const cases = [['granted', 'granted'], ['denied', 'denied'], ['prompt', 'default'], ['prompt-with-rationale', 'default']];
  for (const [answer, expected] of cases) {
    const p = page({ 'plugin:notification|is_permission_granted': false, 'plugin:notification|request_permission': answer });
    await p.settleAll();
    let called = null;
    const request = p.window.Notification.requestPermission((value) => { called = value; });
    assert.deepEqual(p.calls.map((c) => c.name), ['plugin:notification|request_permission']);
    await p.settleAll();
    assert.equal(await request, answer);
    assert.equal(called, answer);
    assert.equal(p.window.Notification.permission, expected, answer);
  }
});

test('the shim keeps the invoke it found at load', async () => {
  const p = page(granted);
  const original = p.window.brivantDesktop.invoke;
  p.window.brivantDesktop.invoke = () => { throw new Error('replaced by the page'); };
  p.run("new Notification('Still sent')");
  assert.equal(p.calls.at(-1).name, 'plugin:notification|notify');
  assert.equal(typeof original, 'function');
});
