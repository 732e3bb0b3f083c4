#pragma once
// The permission authority: judges one page call against the allowed table built into the program.
// Default deny: a name that is not in the table, a page that matches no entry, or a window and webview that
// match no label pattern all refuse the call. Judging never allocates.

#include <cstdint>
#include <string_view>

#include "framework/core/acl/allowed_table.hpp"
#include "framework/core/acl/page_origin.hpp"

namespace fw::acl {

// The framework's internal command for the data of a streamed channel. It is never judged (it always
// proceeds). No plugin of that name is registered, so the call pipeline answers every call to it with its
// plugin's "not found" text.
inline constexpr std::string_view channel_fetch_command = "plugin:__CHANNEL__|fetch";

struct Request {
    std::string_view command;  // exactly as the page sent it
    std::string_view window_label;
    std::string_view webview_label;
    PageOrigin page;
};

// What the judge decided about one call: whether it proceeds. Nothing of the table reaches the command.
class Verdict {
  public:
    [[nodiscard]] static constexpr Verdict refused() noexcept { return Verdict{false}; }
    [[nodiscard]] static constexpr Verdict allowed() noexcept { return Verdict{true}; }

    [[nodiscard]] constexpr bool proceeds() const noexcept { return proceeds_; }

  private:
    explicit constexpr Verdict(bool proceeds) noexcept : proceeds_(proceeds) {}

    bool proceeds_;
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
