#include "framework/linux/platform.hpp"

#include <glib-unix.h>

#include <csignal>
#include <string>
#include <utility>

#include "framework/linux/capabilities/file_manager_revealer.hpp"
#include "framework/linux/capabilities/folder_chooser.hpp"
#include "framework/linux/capabilities/gio_url_opener.hpp"
#include "framework/linux/capabilities/notifier.hpp"
#include "framework/linux/main_dispatcher.hpp"
#include "framework/linux/path_source.hpp"
#include "framework/linux/process_launch.hpp"
#include "framework/linux/request_application.hpp"
#include "framework/linux/standard_shortcuts.hpp"

namespace fw {

std::expected<std::unique_ptr<Platform>, std::string> make_platform(const AppConfig& config) {
    if (g_application_id_is_valid(config.identifier.c_str()) == FALSE) {
        return std::unexpected("\"" + config.identifier + "\" is not a valid application id");
    }
    if (gtk_init_check() == FALSE) {
        return std::unexpected(std::string("cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)"));
    }
    // Icons the program carries (a GResource under /fw/icons, laid out like hicolor: 32x32/apps/...) are
    // found like installed ones, so the window has its icon also when run from the build tree.
    // The windows get their icon once the first page has loaded (see create_window).
    gtk_icon_theme_add_resource_path(gtk_icon_theme_get_for_display(gdk_display_get_default()), "/fw/icons");
    // The name the desktop shows for the application where it has no .desktop entry to read it from
    // (notifications, for one).
    g_set_application_name(config.product_name.c_str());
    auto application = gtk::GObjectPtr<GtkApplication>::adopt(
        gtk::request_application_new(config.identifier.c_str(), G_APPLICATION_HANDLES_OPEN));
    return std::make_unique<gtk::LinuxPlatform>(std::move(application));
}

namespace gtk {

LinuxPlatform::LinuxPlatform(GObjectPtr<GtkApplication> application)
    : application_(std::move(application)), dispatcher_(std::make_shared<GLibMainDispatcher>()) {
    add_application_shortcuts(application_.get());
}

LinuxPlatform::~LinuxPlatform() {
    if (icon_source_ != 0) {
        g_source_remove(icon_source_);
    }
    if (deliver_source_ != 0) {
        g_source_remove(deliver_source_);
        g_application_release(G_APPLICATION(application_.get()));
    }
    windows_.clear();
    g_signal_handlers_disconnect_by_data(application_.get(), this);
}

std::shared_ptr<const PathSource> LinuxPlatform::path_source() {
    return std::make_shared<GLibPathSource>();
}

std::shared_ptr<MainDispatcher> LinuxPlatform::main_dispatcher() {
    return dispatcher_;
}

void LinuxPlatform::provide_capabilities(ServiceRegistry& services) {
    // One line per capability: its interface from framework/core/capabilities/, its GTK implementation from
    // framework/linux/capabilities/.
    services.manage<Notifier>(make_notifier(G_APPLICATION(application_.get())));
    auto opener = std::make_shared<GioUrlOpener>();
    services.manage<UrlOpener>(opener);
    services.manage<FileRevealer>(std::make_shared<FileManagerRevealer>(opener));
    services.manage<FolderChooser>(std::make_shared<GtkFolderChooser>());
    services.manage<WebviewDownloads>(downloads_);
}

std::expected<void, std::string> LinuxPlatform::create_window(const WindowConfig& config,
                                                              const AppHandle& app) {
    // The desktop's light or dark look is in place before the first window draws its first frame.
    if (windows_.empty()) {
        appearance_.settle(appearance_at_latest);
    }
    // The window first, so it is on screen before the web engine is even loaded.
    auto window = std::make_unique<LinuxWindow>(application_.get(), config);
    if (!engine_) {
        auto engine = load_web_engine(WebEngineSetup{
            .app = app,
            .private_browsing = config.options.private_browsing,
            .on_download = [downloads = downloads_](const WebviewDownload& download) { downloads->report(download); },
        });
        if (!engine) {
            return std::unexpected(engine.error());
        }
        engine_ = std::move(*engine);
        downloads_->on_finished([trace = app.trace()](const WebviewDownload& download) {
            trace.line("download", download.error.empty() ? download.path.string() : "failed " + download.error);
        });
    }
    window->attach_webview(config, *engine_, app);
    windows_.push_back(std::move(window));
    // The icon once the first page has loaded (or a few seconds on, should it still be loading): a window
    // with an icon loads every size the icon theme has and sends them all to the display, tens of milliseconds
    // of the main thread that would otherwise hold back the window or the page.
    if (windows_.size() == 1) {
        icon_source_ = g_timeout_add_seconds(icon_at_latest_s, set_default_icon, this);
        windows_.back()->webview().when_first_load_ends([this] {
            if (icon_source_ != 0) {
                g_source_remove(icon_source_);
                icon_source_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, set_default_icon, this, nullptr);
            }
        });
    }
    return {};
}

gboolean LinuxPlatform::set_default_icon(gpointer self) noexcept {
    auto* platform = static_cast<LinuxPlatform*>(self);
    platform->icon_source_ = 0;
    const char* icon = g_application_get_application_id(G_APPLICATION(platform->application_.get()));
    // The windows there are now, and every one after them (file choosers included).
    for (const auto& window : platform->windows_) {
        window->set_icon(icon);
    }
    gtk_window_set_default_icon_name(icon);
    return G_SOURCE_REMOVE;
}

void LinuxPlatform::offer_activation_token(const std::string& token) {
    for (const auto& window : windows_) {
        window->set_request_activation_token(token);
    }
}

Window* LinuxPlatform::window(std::string_view label) {
    for (const auto& window : windows_) {
        if (window->label() == label) {
            return window.get();
        }
    }
    return nullptr;
}

Webview* LinuxPlatform::webview(std::string_view label) {
    for (const auto& window : windows_) {
        if (window->webview().label() == label) {
            return &window->webview();
        }
    }
    return nullptr;
}

int LinuxPlatform::run(RunCallbacks callbacks) {
    callbacks_ = std::move(callbacks);
    g_signal_connect(application_.get(), "activate", G_CALLBACK(on_activate), this);
    g_signal_connect(application_.get(), "open", G_CALLBACK(on_open), this);
    // A session ending (or a terminal's Ctrl+C) quits like closing the last window, so the web engine
    // can write its storage out before the process goes.
    const auto quit_on = [](gpointer application) noexcept -> gboolean {
        quit_application(G_APPLICATION(application));
        return G_SOURCE_CONTINUE;
    };
    const guint term = g_unix_signal_add(SIGTERM, quit_on, application_.get());
    const guint interrupt = g_unix_signal_add(SIGINT, quit_on, application_.get());
    auto args = process_arguments();
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int status =
        g_application_run(G_APPLICATION(application_.get()), static_cast<int>(args.size()), argv.data());
    g_source_remove(term);
    g_source_remove(interrupt);
    if (callbacks_.on_quit) {
        callbacks_.on_quit();
    }
    // Close the windows and release the web session while the loop can still carry WebKit's goodbyes, so
    // its processes end their sessions (and write out site data) rather than being cut off.
    windows_.clear();
    engine_.reset();
    while (g_main_context_pending(nullptr) != FALSE) {
        g_main_context_iteration(nullptr, FALSE);
    }
    return status;
}

void LinuxPlatform::quit() {
    quit_application(G_APPLICATION(application_.get()));
}

void LinuxPlatform::on_activate(GApplication* /*application*/, gpointer self) noexcept {
    auto* platform = static_cast<LinuxPlatform*>(self);
    const bool first = platform->windows_.empty();
    platform->callbacks_.on_ready();
    if (!first) {
        // A later activation (the user started the application again): bring it forward.
        for (const auto& window : platform->windows_) {
            window->present();
        }
    }
}

void LinuxPlatform::on_open(GApplication* /*application*/, GFile** files, gint count, const gchar* /*hint*/,
                            gpointer self) noexcept {
    auto* platform = static_cast<LinuxPlatform*>(self);
    std::vector<std::string> urls;
    for (gint i = 0; i < count; ++i) {
        GCharPtr uri(g_file_get_uri(files[i]));
        if (uri) {
            urls.emplace_back(uri.get());
        }
    }
    // Handled on the loop's next turn rather than inside the signal: a second instance that sent these URLs
    // over D-Bus waits for the method's reply, which GApplication sends only once this handler returns. The
    // application is held meanwhile, or a first start with a link would end before it had any window. The
    // request's activation token goes with the links: GTK holds it for certain only while the request is
    // emitted.
    platform->opened_.push_back(OpenRequest{
        .urls = std::move(urls), .activation_token = request_activation_token(platform->application_.get())});
    if (platform->deliver_source_ == 0) {
        g_application_hold(G_APPLICATION(platform->application_.get()));
        platform->deliver_source_ = g_idle_add_full(G_PRIORITY_HIGH, deliver_opened, platform, nullptr);
    }
}

gboolean LinuxPlatform::deliver_opened(gpointer self) noexcept {
    auto* platform = static_cast<LinuxPlatform*>(self);
    platform->deliver_source_ = 0;
    auto opened = std::exchange(platform->opened_, {});
    for (auto& request : opened) {
        platform->offer_activation_token(request.activation_token);
        platform->callbacks_.on_open_urls(std::move(request.urls));
        platform->offer_activation_token({});
    }
    g_application_release(G_APPLICATION(platform->application_.get()));
    return G_SOURCE_REMOVE;
}

}  // namespace gtk
}  // namespace fw
