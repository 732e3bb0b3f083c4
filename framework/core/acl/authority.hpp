#pragma once
// The permission authority: judges one page call against the allowed table built into the program.
// Default deny: a name that is not in the table, a page that matches no entry, or a window and webview that
// match no label pattern all refuse the call. Judging never allocates.

#include <cstdint>
#include <string_view>

#include "framework/core/acl/allowed_table.hpp"
#include "framework/core/acl/page_origin.hpp"

namespace fw::acl {

// The framework's internal command for the data of a streamed channel. It is never judged (the verdict is
// `exempt`). No plugin of that name is registered, so the call pipeline answers every call to it with its
// plugin's "not found" text.
inline constexpr std::string_view channel_fetch_command = "plugin:__CHANNEL__|fetch";

struct Request {
    std::string_view command;  // exactly as the page sent it
    std::string_view window_label;
    std::string_view webview_label;
    PageOrigin page;
};

class Verdict {
  public:
    enum class Kind : std::uint8_t { refused, allowed, exempt };

    [[nodiscard]] static constexpr Verdict refused() noexcept { return Verdict{Kind::refused, nullptr, 0}; }
    [[nodiscard]] static constexpr Verdict exempt() noexcept { return Verdict{Kind::exempt, nullptr, 0}; }
    [[nodiscard]] static constexpr Verdict allowed(const AllowedCommand& command,
                                                   std::uint64_t matched) noexcept {
        return Verdict{Kind::allowed, &command, matched};
    }

    [[nodiscard]] constexpr Kind kind() const noexcept { return kind_; }
    [[nodiscard]] constexpr bool proceeds() const noexcept { return kind_ != Kind::refused; }

    // For an allowed call: its command in the table and which of the command's entries admitted it. The call
    // pipeline acts only on whether the call proceeds; none of this reaches the command's handler.
    [[nodiscard]] constexpr const AllowedCommand* command() const noexcept { return command_; }
    [[nodiscard]] constexpr bool entry_matched(std::size_t index) const noexcept {
        return index < max_entries_per_command && ((matched_ >> index) & 1U) != 0;
    }

  private:
    constexpr Verdict(Kind kind, const AllowedCommand* command, std::uint64_t matched) noexcept
        : kind_(kind), command_(command), matched_(matched) {}

    Kind kind_;
    const AllowedCommand* command_;
    std::uint64_t matched_;
};

class Authority {
  public:
    explicit constexpr Authority(AllowedTable table) noexcept : table_(table) {}

    [[nodiscard]] Verdict judge(const Request& request) const noexcept;

    // Exact, case-sensitive lookup of a whole command name; nullptr when the name has no entry.
    [[nodiscard]] const AllowedCommand* find(std::string_view command) const noexcept;

    [[nodiscard]] constexpr AllowedTable table() const noexcept { return table_; }

  private:
    AllowedTable table_;
};

// Whether one entry admits the call's page, window and webview.
[[nodiscard]] bool entry_matches(const AllowedEntry& entry, const Request& request) noexcept;

}  // namespace fw::acl
