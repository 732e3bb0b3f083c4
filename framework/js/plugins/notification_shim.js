// Notification shim: the page's standard Notification interface, backed by the shell's native notifications.
// Placed into every frame at document start, after the page API, so it holds the page API's invoke before any
// page script could replace it.
//
//   new Notification(title, options) / Notification(title, options)
//       sends "plugin:notification|notify" with a frozen copy of `options` whose title is `title`, and does not
//       wait for the answer;
//   Notification.permission
//       "default" at load, then what "plugin:notification|is_permission_granted" answers ("granted" for true,
//       "denied" for false); read-only: assigning it throws "Readonly property";
//   Notification.requestPermission([callback])
//       asks "plugin:notification|request_permission", sets the permission ("prompt" and
//       "prompt-with-rationale" read as "default") and fulfils with the answer.
(function () {
  'use strict';
  const api = window.brivantDesktop;
  if (!api || typeof api.invoke !== 'function') {
    return;
  }
  const invoke = api.invoke;
  const call = (command, args) => invoke('plugin:notification|' + command, args);
  let permission = 'default';

  function fromAnswer(answer) {
    return answer === 'prompt' || answer === 'prompt-with-rationale' ? 'default' : answer;
  }

  // The page's options are copied, not frozen in place: a page may pass one options object to several
  // notifications.
  function Notification(title, options) {
    const sent = Object.assign({}, options || {}, {title: String(title)});
    call('notify', {options: Object.freeze(sent)});
  }
  // Pages often close or listen to what they created; here that does nothing instead of throwing.
  Notification.prototype.close = function close() {};

  Object.defineProperty(Notification, 'permission', {
    enumerable: true,
    get: () => permission,
    set: () => {
      throw new Error('Readonly property');
    },
  });
  Notification.requestPermission = function requestPermission(callback) {
    return call('request_permission').then((answer) => {
      permission = fromAnswer(answer);
      if (typeof callback === 'function') {
        callback(answer);
      }
      return answer;
    });
  };
  Object.defineProperty(window, 'Notification', {value: Notification, writable: true, configurable: true});

  // A frame without the grant keeps "default"; its refusal is expected and not the page's concern.
  call('is_permission_granted').then(
    (granted) => {
      if (permission === 'default') {
        permission = granted === true ? 'granted' : granted === false ? 'denied' : 'default';
      }
    },
    () => {});
})();
