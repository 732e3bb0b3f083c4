// brivantDesktop.opener: hands URLs and files to the system's default handler.
window.__brivantDesktopInternals?.addNamespace('opener', 'opener', (call) => ({
  openUrl: (url, openWith) => call('open_url', {url: String(url), with: openWith}),
  openPath: (path, openWith) => call('open_path', {path: String(path), with: openWith}),
  revealItemInDir: (path) => call('reveal_item_in_dir', {path: String(path)}),
}));
