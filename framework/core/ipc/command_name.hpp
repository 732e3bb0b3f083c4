#pragma once
// How a page command name addresses its handler: "plugin:<plugin>|<command>" for a plugin command, a bare
// name for the shell's own command handler. The transport reads a call's name into a CommandAddress once, as
// the call enters; the permission check, the call pipeline, the argument reader and the commands all take
// their part of the name from it.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace fw::ipc {

inline constexpr std::string_view plugin_prefix = "plugin:";

class CommandAddress {
  public:
    CommandAddress() = default;
    // Reads `name` (any bytes, NULs included); never fails: a name of no known shape is a shell command name.
    explicit CommandAddress(std::string name) noexcept : name_(std::move(name)) {
        const std::string_view text = name_;
        if (!text.starts_with(plugin_prefix)) {
            command_ = Part{.offset = 0, .size = text.size()};
            return;
        }
        is_plugin_ = true;
        const std::size_t start = plugin_prefix.size();
        const std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            plugin_ = Part{.offset = start, .size = text.size() - start};
            command_ = Part{.offset = text.size(), .size = 0};
            return;
        }
        plugin_ = Part{.offset = start, .size = bar - start};
        const std::size_t after = text.find('|', bar + 1);
        command_ = Part{.offset = bar + 1,
                        .size = (after == std::string_view::npos ? text.size() : after) - bar - 1};
    }

    // The whole name as the page sent it: what the permission check judges and refusals quote.
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] bool is_plugin() const noexcept { return is_plugin_; }
    // Plugin commands: the text between "plugin:" and the first '|'; "" for the shell's own commands.
    [[nodiscard]] std::string_view plugin() const noexcept { return part(plugin_); }
    // Plugin commands: the text after that '|' up to a further '|', "" when there is no '|'. The shell's own
    // commands: the whole name.
    [[nodiscard]] std::string_view command() const noexcept { return part(command_); }

  private:
    // Offsets rather than views, so that moving the name (and its short-string buffer) keeps them right.
    struct Part {
        std::size_t offset = 0;
        std::size_t size = 0;
    };
    [[nodiscard]] std::string_view part(Part part) const noexcept {
        return std::string_view(name_).substr(part.offset, part.size);
    }

    std::string name_;
    bool is_plugin_ = false;
    Part plugin_;
    Part command_;
};

}  // namespace fw::ipc
