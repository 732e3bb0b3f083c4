// brivantDesktop.notification: native notifications.
window.__brivantDesktopInternals?.addNamespace('notification', 'notification', (call) => ({
  isPermissionGranted: () => call('is_permission_granted'),
  requestPermission: () => call('request_permission'),
  sendNotification: (options) =>
    call('notify', {options: typeof options === 'string' ? {title: options} : options || {}}),
  getActive: () => call('get_active'),
  getPending: () => call('get_pending'),
  cancel: (notifications) => call('cancel', {notifications}),
  removeActive: (notifications) => call('remove_active', {notifications}),
}));
