// framework/js/core.js.in: application events as a page sees them, run in node against the real script text
// as the build wrote it (BRIVANT_CORE_JS), with the event delivery function's name from the same definition
// (BRIVANT_EVENT_GLOBAL).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createContext, runInContext } from 'node:vm';

const scriptPath = process.env.BRIVANT_CORE_JS;
const deliver = process.env.BRIVANT_EVENT_GLOBAL;
assert.ok(scriptPath && deliver, 'run through ctest: BRIVANT_CORE_JS and BRIVANT_EVENT_GLOBAL are unset');
const source = readFileSync(scriptPath, 'utf8');

// A fresh window with the page API; calls are recorded and answered by `answer(name, args)`.
function page(answer) {
  const sandbox = { crypto: globalThis.crypto };
  sandbox.window = sandbox;
  createContext(sandbox);
  runInContext(source, sandbox, { filename: scriptPath });
  const calls = [];
  sandbox.__brivantDesktopInternals.invoke = (name, args) => {
    calls.push(JSON.parse(JSON.stringify({ name, args })));  // plain objects of this realm
    return answer(name, args);
  };
  return { window: sandbox, api: sandbox.brivantDesktop, calls };
}

test('a listener gets the events delivered under its handler, and no longer after unlisten', async () => {
  const { window, api, calls } = page((name) => Promise.resolve(name.endsWith('|listen') ? 42 : null));
  const heard = [];
  const unlisten = await api.listen('deep-link://new-url', (event) => heard.push(event));
  assert.equal(calls[0].name, 'plugin:event|listen');
  assert.equal(calls[0].args.event, 'deep-link://new-url');
  const handler = calls[0].args.handler;
  assert.ok(Number.isInteger(handler) && handler > 0 && handler < 2 ** 32);

  const message = { event: 'deep-link://new-url', id: 42, payload: ['brivant://x'] };
  window[deliver](handler, message);
  window[deliver](handler + 1, { event: 'forged', id: 1, payload: null });
  assert.deepEqual(heard, [message]);

  await unlisten();
  assert.deepEqual(calls[1], { name: 'plugin:event|unlisten', args: { event: 'deep-link://new-url', eventId: 42 } });
  window[deliver](handler, message);
  assert.equal(heard.length, 1);
});

test('a refused subscription rejects with the refusal and keeps no callback', async () => {
  const refusal = 'Command plugin:event|listen not allowed by ACL';
  const { window, api, calls } = page(() => Promise.reject(refusal));
  let heard = 0;
  await assert.rejects(api.listen('x', () => heard++), (error) => error === refusal);
  window[deliver](calls[0].args.handler, { event: 'x', id: 1, payload: null });
  assert.equal(heard, 0);
});

test('the event delivery function is hidden and fixed', () => {
  const { window } = page(() => Promise.resolve(null));
  const descriptor = Object.getOwnPropertyDescriptor(window, deliver);
  assert.equal(descriptor.enumerable, false);
  assert.equal(descriptor.writable, false);
  assert.equal(descriptor.configurable, false);
  assert.ok(!Object.keys(window).includes(deliver));
  assert.throws(() => runInContext(`'use strict'; window.${deliver} = () => {};`, window));
});

test('emit and emitTo send their commands', async () => {
  const { api, calls } = page(() => Promise.resolve(null));
  await api.emit('settings-changed', { dark: true });
  await api.emitTo('main', 'ping', 5);
  assert.deepEqual(calls, [
    { name: 'plugin:event|emit', args: { event: 'settings-changed', payload: { dark: true } } },
    { name: 'plugin:event|emit_to', args: { target: 'main', event: 'ping', payload: 5 } },
  ]);
});
