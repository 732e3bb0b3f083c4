// Watches the X display for top-level windows and says when each is mapped and when it is first drawn into,
// on the monotonic clock (the clock of Python's time.monotonic), so a benchmark can time exec -> window on
// screen from outside the program it starts.
//
//   brivant-window-watch
//
// Prints "ready" once it watches, then "map <id> <seconds>" and "paint <id> <seconds>" per window.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <cstdio>
#include <ctime>
#include <set>

namespace {

double now() noexcept {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

void say(const char* what, unsigned long window, double seconds) noexcept {
    std::printf("%s 0x%lx %.6f\n", what, window, seconds);
    std::fflush(stdout);
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "window-watch: cannot open the display\n");
        return 2;
    }
    int damage_event = 0;
    int damage_error = 0;
    if (XDamageQueryExtension(display, &damage_event, &damage_error) == False) {
        std::fprintf(stderr, "window-watch: the X server has no DAMAGE extension\n");
        return 2;
    }
    const ::Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    std::set<Damage> watched;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        const double seconds = now();
        if (event.type == MapNotify && event.xmap.event == root && event.xmap.override_redirect == False) {
            say("map", event.xmap.window, seconds);
            watched.insert(XDamageCreate(display, event.xmap.window, XDamageReportNonEmpty));
        } else if (event.type == damage_event + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (watched.erase(damage.damage) != 0) {
                say("paint", damage.drawable, seconds);
                XDamageDestroy(display, damage.damage);
            }
        }
    }
}
