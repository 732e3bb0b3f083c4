// framework/js/invoke.js: argument encoding and answer matching, run in node against the real script text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { runInThisContext } from 'node:vm';

const scriptPath = new URL('../../../framework/js/invoke.js', import.meta.url).pathname;
const createInvoke = runInThisContext(readFileSync(scriptPath, 'utf8'), { filename: scriptPath });

function bridge() {
  const posted = [];
  const api = createInvoke((message) => posted.push(message));
  return { ...api, posted };
}

function bytesOf(message) {
  assert.equal(message.contentType, 'application/octet-stream');
  assert.ok(message.body instanceof Uint8Array);
  return Array.from(message.body);
}

function jsonOf(message) {
  assert.equal(message.contentType, 'application/json');
  assert.equal(typeof message.body, 'string');
  return JSON.parse(message.body);
}

// The arguments as a command reads them: the JSON, with each attached byte value as its plain array of numbers.
function argumentsOf(message) {
  const value = jsonOf(message);
  for (const [key, bytes] of message.attachments) {
    assert.ok(!(key in value), `${key} is attached and also in the JSON`);
    value[key] = Array.from(new Uint8Array(bytes));
  }
  return value;
}

test('whole values that are bytes travel as raw bytes', () => {
  const buffer = new Uint8Array([9, 8, 7, 6]).buffer;
  const cases = [
    [buffer, [9, 8, 7, 6]],
    [new Uint8Array(buffer, 1, 2), [8, 7]],
    [new Int16Array([1, -2]), [1, 0, 254, 255]],
    [new DataView(buffer, 2), [7, 6]],
    [[1, 2, 255, 256, -1], [1, 2, 255, 0, 255]],
    [[], []],
  ];
  const b = bridge();
  for (const [args] of cases) {
    b.invoke('save_download', args);
  }
  assert.deepEqual(b.posted.map(bytesOf), cases.map(([, expected]) => expected));
});

test('raw bytes are a copy taken at call time', () => {
  const b = bridge();
  const data = new Uint8Array([1, 2, 3]);
  b.invoke('x', data);
  data[0] = 42;
  assert.deepEqual(bytesOf(b.posted[0]), [1, 2, 3]);
});

test('other values travel as JSON with nested values replaced', () => {
  const hook = { secret: 'not sent', __BRIVANT_TO_IPC__() { return { id: 7 }; } };
  const cases = [
    [undefined, {}],
    [{ filename: 'a.txt', bytes: new Uint8Array([0, 127, 255]) }, { filename: 'a.txt', bytes: [0, 127, 255] }],
    [{ bytes: new Uint8Array([5, 6, 7]).subarray(1) }, { bytes: [6, 7] }],
    [{ data: new Uint8Array([1, 2]).buffer }, { data: [1, 2] }],
    [{ options: new Map([['title', 'Hi'], ['inner', new Map([['n', 1]])]]) }, { options: { title: 'Hi', inner: { n: 1 } } }],
    [new Map([['a', 1]]), { a: 1 }],
    [{ list: [hook, new Uint8Array([3])], plain: { keep: true } }, { list: [{ id: 7 }, [3]], plain: { keep: true } }],
    [hook, { id: 7 }],
    [{ when: null, n: 1.5, s: 'š' }, { when: null, n: 1.5, s: 'š' }],
    ['text', 'text'],
  ];
  const b = bridge();
  for (const [args] of cases) {
    b.invoke('plugin:notification|notify', args);
  }
  assert.deepEqual(b.posted.map(argumentsOf), cases.map(([, expected]) => expected));
  assert.ok(b.posted.every((m) => m.name === 'plugin:notification|notify'));
});

test('top-level byte values of a plain object travel beside the JSON, uncopied', () => {
  const u8 = new Uint8Array([5, 6, 7]).subarray(1);
  const buffer = new Uint8Array([1, 2]).buffer;
  const b = bridge();
  b.invoke('save_download', { filename: 'a.bin', bytes: u8, data: buffer, nested: { inner: u8 }, plain: [1, 2] });
  const [message] = b.posted;
  assert.deepEqual(jsonOf(message), { filename: 'a.bin', nested: { inner: [6, 7] }, plain: [1, 2] });
  assert.deepEqual(message.attachments.map(([key]) => key), ['bytes', 'data']);
  assert.equal(message.attachments[0][1], u8, 'the page\'s own view, not a copy');
  assert.equal(message.attachments[1][1], buffer);

  // Nothing is attached where the serialiser replaces the whole value, nor for other kinds of values.
  const hook = { bytes: u8, __BRIVANT_TO_IPC__() { return { id: 1 }; } };
  const withToJSON = { bytes: u8, toJSON() { return 'j'; } };
  const cases = [new Map([['bytes', u8]]), hook, withToJSON, Object.assign(Object.create({}), { bytes: u8 }),
                 { bytes: new Int8Array([1]) }, { bytes: [1, 2] }, undefined];
  for (const args of cases) {
    b.invoke('save_download', args);
  }
  assert.ok(b.posted.slice(1).every((m) => m.attachments.length === 0));
});

test('the hook name is exposed for page code', () => {
  assert.equal(bridge().SERIALIZE_TO_IPC, '__BRIVANT_TO_IPC__');
});

test('answers may arrive in any order and settle each call once', async () => {
  const b = bridge();
  const first = b.invoke('a', {});
  const second = b.invoke('b', {});
  const third = b.invoke('c', {});
  const [idA, idB, idC] = b.posted.map((m) => m.id);
  assert.equal(new Set([idA, idB, idC]).size, 3);
  b.settle(idC, false, 'Command c not allowed by ACL');
  b.settle(idB, true, { ok: 2 });
  b.settle(idA, true, null);
  b.settle(idA, true, 'late duplicate');  // ignored
  b.settle(12345, true, 'unknown id');     // ignored
  assert.equal(await first, null);
  assert.deepEqual(await second, { ok: 2 });
  await assert.rejects(third, (error) => error === 'Command c not allowed by ACL');
});

test('calls that cannot be encoded or sent are rejected and leave nothing pending', async () => {
  const cyclic = {};
  cyclic.self = cyclic;
  const b = bridge();
  await assert.rejects(b.invoke(42, {}), TypeError);
  await assert.rejects(b.invoke('x', cyclic), TypeError);
  await assert.rejects(b.invoke('x', { big: 1n }), TypeError);
  assert.equal(b.posted.length, 0);

  const failing = createInvoke(() => { throw new Error('transport gone'); });
  await assert.rejects(failing.invoke('x', {}), /transport gone/);
  failing.settle(1, true, 'after failure');  // no pending call with that id: ignored
});
