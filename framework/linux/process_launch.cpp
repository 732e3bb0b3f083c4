/*
 * Reads a /proc/self file whole, splits it at its NUL bytes, and either returns the pieces as the
 * argument list or searches them for one NAME=value entry.
 */
#include "framework/linux/process_launch.hpp"

#include <fstream>
#include <iterator>

namespace fw::gtk {
namespace {

// The NUL-separated strings of a /proc/self file.
std::vector<std::string> nul_separated(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < raw.size()) {
        const auto end = raw.find('\0', start);
        // Without a closing NUL, end is npos and substr takes whatever remains. An empty string
        // between two NULs is kept: "a\0\0b\0" gives "a", "", "b".
        items.push_back(raw.substr(start, end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return items;
}

}  // namespace

std::vector<std::string> process_arguments() {
    return nul_separated("/proc/self/cmdline");
}

std::optional<std::string> launch_environment(std::string_view name) {
    for (const auto& entry : nul_separated("/proc/self/environ")) {
        // The '=' test keeps longer names out: PATH does not match PATHEXT=x.
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
            return entry.substr(name.size() + 1);
        }
    }
    return std::nullopt;
}

}  // namespace fw::gtk
