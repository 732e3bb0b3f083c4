# The window globals that the page scripts share with the shell's C++, named once. The page scripts that use
# them (bridge.js.in, core.js.in) and page_globals.hpp (for the web-process extension and the webview) are all
# written from these names at configure time.
#  - the transport: the web-process extension's native call function, which the bridge script takes and
#    removes;
#  - the event delivery function: fixed and hidden; the shell calls it to hand an application event to the
#    page.
set(BRIVANT_PAGE_TRANSPORT_GLOBAL __brivantTransport)
set(BRIVANT_PAGE_EVENT_GLOBAL __brivantDesktopEvent)
