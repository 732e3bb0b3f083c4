// brivantDesktop.log: writes to the application's log.
window.__brivantDesktopInternals?.addNamespace('log', 'log', (call) => {
  const levels = {trace: 1, debug: 2, info: 3, warn: 4, error: 5};
  const write = (level) => (message, options) =>
    call('log', {
      level: levels[level],
      message: String(message),
      keyValues: (options && options.keyValues) || null,
    });
  return {
    trace: write('trace'),
    debug: write('debug'),
    info: write('info'),
    warn: write('warn'),
    error: write('error'),
  };
});
