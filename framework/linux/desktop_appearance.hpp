#pragma once
// The desktop's light or dark appearance, as the settings portal publishes it (org.freedesktop.appearance
// color-scheme: 0 no preference, 1 dark, 2 light; GNOME and KDE set it), applied to GTK's
// gtk-application-prefer-dark-theme: the window's title bar and dialogs follow it, and so does the webview's
// prefers-color-scheme. With no preference, or no portal, GTK's own setting stays.

#include <gtk/gtk.h>

#include <chrono>
#include <memory>

#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {

class DesktopAppearance {
  public:
    // Asks the portal at once and follows its announcements from here on (main thread, GTK initialised).
    // Nothing waits: the answer arrives while the application starts.
    DesktopAppearance();
    DesktopAppearance(const DesktopAppearance&) = delete;
    DesktopAppearance& operator=(const DesktopAppearance&) = delete;
    ~DesktopAppearance();

    // Waits at most `bound` for the first answer, so that the first frame already has the desktop's look; a
    // portal slower than that is answered later, and the windows change when it comes (main thread).
    void settle(std::chrono::milliseconds bound);

  private:
    enum class Method { read_one, read };
    // What a reply or a signal finds: this object, or nothing once it has gone.
    using Token = std::weak_ptr<DesktopAppearance*>;

    void ask(Method method, GMainContext* reply_context);
    void apply(guint32 color_scheme) const;
    static void on_read(GObject* bus, GAsyncResult* result, gpointer self) noexcept;
    static void on_setting_changed(GDBusConnection* bus, const char* sender, const char* path,
                                   const char* interface, const char* signal, GVariant* parameters,
                                   gpointer self) noexcept;

    std::shared_ptr<DesktopAppearance*> self_ = std::make_shared<DesktopAppearance*>(this);
    GObjectPtr<GDBusConnection> bus_;
    GObjectPtr<GCancellable> pending_;  // the read in flight, if any
    // The first read is answered here rather than on the main loop, so that settle() can wait for it alone.
    GMainContext* first_answer_context_ = nullptr;
    bool first_pending_ = false;  // the read in flight answers on first_answer_context_
    bool answered_ = false;
    guint subscription_ = 0;
    gboolean gtk_own_dark_ = FALSE;  // GTK's setting before the desktop's preference was applied
};

}  // namespace fw::gtk
