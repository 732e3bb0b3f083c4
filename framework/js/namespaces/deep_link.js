// brivantDesktop.deepLink: URLs of the application's own schemes.
window.__brivantDesktopInternals?.addNamespace('deepLink', 'deep-link', (call) => ({
  getCurrent: () => call('get_current'),
  isRegistered: (protocol) => call('is_registered', {protocol}),
  register: (protocol) => call('register', {protocol}),
  unregister: (protocol) => call('unregister', {protocol}),
}));
