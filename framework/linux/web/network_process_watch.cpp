/*
 * Scans /proc for a child of this process whose name starts with "WebKitNetwork", opens a pidfd on
 * it and lets the main loop call back when it exits. A watch fires once: after that, or when
 * arming found no process, nothing is watched until arm() is called again. A nonzero source_ marks
 * an armed watch, and the pidfd stays open for as long as the main loop polls it.
 */
#include "framework/linux/web/network_process_watch.hpp"

#include <dirent.h>
#include <glib-unix.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace fw::gtk {
namespace {

// The engine's network process among this process's children ("comm" is cut to 15 bytes).
std::optional<pid_t> find_network_process() {
    const pid_t self = ::getpid();
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) {
        return std::nullopt;
    }
    std::optional<pid_t> found;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string_view name(entry->d_name);
        // Process folders are named by digits alone; this passes over entries such as "self" or
        // "meminfo".
        if (name.empty() || name.find_first_not_of("0123456789") != std::string_view::npos) {
            continue;
        }
        const std::string path = "/proc/" + std::string(name) + "/stat";
        std::FILE* file = std::fopen(path.c_str(), "re");
        if (file == nullptr) {
            continue;  // gone meanwhile
        }
        char buffer[512];
        const std::size_t length = std::fread(buffer, 1, sizeof buffer - 1, file);
        std::fclose(file);
        const std::string_view stat(buffer, length);
        const auto open = stat.find('(');
        // The name may itself hold spaces or parentheses, so it ends at the last ")". In "812
        // (WebKitNetworkPr) S 640 ..." the parent's id, 640, starts four characters after it.
        const auto close = stat.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close + 4 >= stat.size()) {
            continue;
        }
        const auto comm = stat.substr(open + 1, close - open - 1);
        // After ") ": the state, one character, then the parent's id.
        const std::string parent(stat.substr(close + 4, stat.find(' ', close + 4) - (close + 4)));
        if (comm.starts_with("WebKitNetwork") && std::atoi(parent.c_str()) == self) {
            found = static_cast<pid_t>(std::atoi(std::string(name).c_str()));
            break;
        }
    }
    ::closedir(proc);
    return found;
}

}  // namespace

NetworkProcessWatch::~NetworkProcessWatch() {
    disarm();
}

void NetworkProcessWatch::arm() {
    if (source_ != 0) {
        return;
    }
    const auto pid = find_network_process();
    if (!pid) {
        return;
    }
    // A pidfd keeps meaning this very process even if its number is reused later. If it cannot be
    // opened, the watch stays unarmed and a later arm() tries again.
    files::UniqueFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, *pid, 0)));
    if (!pidfd) {
        return;
    }
    pidfd_ = std::move(pidfd);
    source_ = g_unix_fd_add(pidfd_.get(), G_IO_IN, &NetworkProcessWatch::on_ended, this);
}

void NetworkProcessWatch::disarm() noexcept {
    if (source_ != 0) {
        // The source goes before its descriptor is closed, or the loop would poll a closed or
        // reused number; it also holds a raw pointer to this object.
        g_source_remove(source_);
        source_ = 0;
    }
    pidfd_ = files::UniqueFd();
}

gboolean NetworkProcessWatch::on_ended(gint /*fd*/, GIOCondition /*condition*/, gpointer self) noexcept {
    auto* watch = static_cast<NetworkProcessWatch*>(self);
    watch->source_ = 0;  // removed by returning G_SOURCE_REMOVE
    // Both fields are cleared before the callback runs, so the callback can arm the watch again
    // for the next process.
    watch->pidfd_ = files::UniqueFd();
    watch->ended_();
    return G_SOURCE_REMOVE;
}

}  // namespace fw::gtk
