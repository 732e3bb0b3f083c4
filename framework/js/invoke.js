// The page side of the page bridge: `invoke(name, args)` and the encoding of its arguments.
//
// This file is one JavaScript expression: a factory that the transport's page script evaluates with its own
// post function, e.g. `const bridge = (<this file>)(post);`. The factory returns
//   invoke(name, args) -> Promise   the call itself, fulfilled with the success value, rejected with the error
//   settle(id, ok, value)           what the transport calls when the answer to call `id` arrives
//   SERIALIZE_TO_IPC                the name of the serialisation hook (see below)
// `post(message)` sends one call: { id, name, body, contentType, attachments }, where body is a Uint8Array for
// "application/octet-stream" and a string for "application/json", and attachments (JSON only, may be empty)
// lists [key, Uint8Array | ArrayBuffer] pairs that travel beside the JSON as raw bytes. Answers may arrive in
// any order; each call carries its own id and an unknown or repeated id is ignored, so a call settles exactly
// once.
//
// Encoding of `args`:
//  - an ArrayBuffer, a typed-array or DataView, or an array as the whole value: sent as raw bytes
//    ("application/octet-stream"); an array's items are taken as byte values (modulo 256);
//  - anything else: JSON ("application/json"), where every nested value is replaced while it is serialised:
//    a Map by an object of its entries, a Uint8Array by a plain array of its numbers, an ArrayBuffer by a plain
//    array of its bytes, and an object with a `__BRIVANT_TO_IPC__` method by what that method returns;
//  - except that a Uint8Array or ArrayBuffer at a top-level key of a plain arguments object is left out of the
//    JSON and attached as it is, uncopied: the shell hands it to commands as bytes, and a command that reads
//    it as a JSON value still sees the plain array of its numbers. Deeper ones stay JSON arrays;
//  - no arguments at all: an empty JSON object.
(function createInvoke(post) {
  'use strict';

  const SERIALIZE_TO_IPC = '__BRIVANT_TO_IPC__';
  const OCTET_STREAM = 'application/octet-stream';
  const JSON_TYPE = 'application/json';
  const pending = new Map();
  let nextId = 1;

  function toBytes(value) {
    if (value instanceof ArrayBuffer) {
      return new Uint8Array(value.slice(0));
    }
    if (ArrayBuffer.isView(value)) {
      return new Uint8Array(value.buffer.slice(value.byteOffset, value.byteOffset + value.byteLength));
    }
    return Uint8Array.from(value, (item) => Number(item) & 0xff);
  }

  function isByteValue(value) {
    return value instanceof Uint8Array || value instanceof ArrayBuffer;
  }

  // The top-level byte values of a plain arguments object, as [key, value] pairs; none for anything the
  // serialiser would turn into something else as a whole.
  function attachmentsOf(args) {
    if (args === null || typeof args !== 'object' || Object.getPrototypeOf(args) !== Object.prototype ||
        typeof args[SERIALIZE_TO_IPC] === 'function' || typeof args.toJSON === 'function') {
      return [];
    }
    const attachments = [];
    for (const key of Object.keys(args)) {
      const value = args[key];
      if (isByteValue(value)) {
        attachments.push([key, value]);
      }
    }
    return attachments;
  }

  function replaceForIpc(_key, value) {
    if (value !== null && typeof value === 'object') {
      if (typeof value[SERIALIZE_TO_IPC] === 'function') {
        return value[SERIALIZE_TO_IPC]();
      }
      if (value instanceof Map) {
        return Object.fromEntries(value);
      }
      if (value instanceof Uint8Array) {
        return Array.from(value);
      }
      if (value instanceof ArrayBuffer) {
        return Array.from(new Uint8Array(value));
      }
    }
    return value;
  }

  function encode(args) {
    if (args instanceof ArrayBuffer || ArrayBuffer.isView(args) || Array.isArray(args)) {
      return { body: toBytes(args), contentType: OCTET_STREAM, attachments: [] };
    }
    const attachments = attachmentsOf(args);
    const attached = new Set(attachments.map(([key]) => key));
    const replacer = attached.size === 0 ? replaceForIpc : function (key, value) {
      return this === args && attached.has(key) ? undefined : replaceForIpc(key, value);
    };
    const text = args === undefined ? '{}' : JSON.stringify(args, replacer);
    return { body: text === undefined ? '{}' : text, contentType: JSON_TYPE, attachments };
  }

  function invoke(name, args) {
    return new Promise((resolve, reject) => {
      if (typeof name !== 'string') {
        throw new TypeError('invoke: the command name must be a string');
      }
      const { body, contentType, attachments } = encode(args);
      const id = nextId++;
      pending.set(id, { resolve, reject });
      try {
        post({ id, name, body, contentType, attachments });
      } catch (error) {
        pending.delete(id);
        throw error;
      }
    });
  }

  function settle(id, ok, value) {
    const call = pending.get(id);
    if (call === undefined) {
      return;
    }
    pending.delete(id);
    (ok ? call.resolve : call.reject)(value);
  }

  return Object.freeze({ invoke, settle, SERIALIZE_TO_IPC });
})
