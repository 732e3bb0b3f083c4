// brivantDesktop.dialog: the system's file dialogs and message boxes.
window.__brivantDesktopInternals?.addNamespace('dialog', 'dialog', (call) => {
  const text = (message, options) => Object.assign({}, options || {}, {message: String(message)});
  return {
    open: (options) => call('open', {options: options || {}}),
    save: (options) => call('save', {options: options || {}}),
    message: (message, options) => call('message', text(message, options)),
    ask: (message, options) => call('ask', text(message, options)),
    confirm: (message, options) => call('confirm', text(message, options)),
  };
});
