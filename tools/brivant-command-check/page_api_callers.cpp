/*
 * Checks the caller annotations in a TypeScript declaration text against the table of granted
 * commands. The text is cut down to one interface and walked line by line; the doc comment last
 * seen is held until a function line uses it or another line discards it. For each function the
 * expected wording is computed from the table by callable_from and compared with what the comment
 * says. Lines, names and tag values are views into the caller's text, so that text must outlive
 * the walk.
 */
#include "tools/brivant-command-check/page_api_callers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

namespace command_check {
namespace {

constexpr std::string_view interface_start = "export interface BrivantDesktop {";
// The interface ends at the first closing brace in the first column. Braces of nested types are
// indented and therefore do not end it.
constexpr std::string_view interface_end = "\n}";
// The trailing blank is part of the match, so a tag with nothing at all after it on its line is
// not seen as a tag.
constexpr std::string_view command_tag = "@command ";
constexpr std::string_view callers_tag = "@callableFrom ";
constexpr std::string_view per_command = "per command";

// Which kinds of page hold a grant. Both start as false, so a command without any entry counts as
// granted to nobody.
struct Pages {
    bool product = false;
    bool shell = false;
};

[[nodiscard]] std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r*/";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The lines come without their newline. A last line that lacks one is kept, and a newline at the
// very end adds no empty line.
[[nodiscard]] std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    }
    return lines;
}

// The member a function declaration line starts, e.g. "notify" for "  notify(options: ...): Promise<null>;".
[[nodiscard]] std::optional<std::string_view> function_name(std::string_view line) {
    const std::string_view text = trimmed(line);
    const auto is_name_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    const auto end = static_cast<std::size_t>(std::ranges::find_if_not(text, is_name_char) - text.begin());
    // The name must be followed directly by a parameter list or a type parameter, so "send<T>("
    // gives "send". A property such as "version: string;" is passed over, because a colon follows
    // its name.
    if (end == 0 || end == text.size() || (text[end] != '(' && text[end] != '<')) {
        return std::nullopt;
    }
    return text.substr(0, end);
}

// The text after `tag` on the comment's lines, once per occurrence.
[[nodiscard]] std::vector<std::string_view> tag_values(std::span<const std::string_view> comment,
                                                       std::string_view tag) {
    std::vector<std::string_view> values;
    for (std::string_view line : comment) {
        // A line adds at most one value, taken from the first match to the end of that line. A
        // value does not continue on the next line.
        if (const auto at = line.find(tag); at != std::string_view::npos) {
            values.push_back(trimmed(line.substr(at + tag.size())));
        }
    }
    return values;
}

// Empty parts are dropped, so "a, b,,c" gives three names. The names are copied into strings
// because callable_from takes a span of strings.
[[nodiscard]] std::vector<std::string> split_names(std::string_view list) {
    std::vector<std::string> names;
    while (!list.empty()) {
        const auto comma = list.find(',');
        if (auto name = trimmed(list.substr(0, comma)); !name.empty()) {
            names.emplace_back(name);
        }
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    }
    return names;
}

// Returns the end of a sentence that the caller begins with the function's name, or nothing when
// the annotation holds. Only the first fault is given, and the counts are checked first because
// the later steps read the single value with front().
[[nodiscard]] std::optional<std::string> check_function(std::span<const std::string_view> comment,
                                                        const fw::acl::AllowedTable& allowed) {
    const auto callers = tag_values(comment, callers_tag);
    const auto commands = tag_values(comment, command_tag);
    if (callers.size() != 1) {
        return fmt::format("needs exactly one \"{}\" line, has {}", trimmed(callers_tag), callers.size());
    }
    if (commands.size() > 1) {
        return fmt::format("has {} \"{}\" lines; list the commands on one", commands.size(),
                           trimmed(command_tag));
    }
    // Without a command there is nothing to look up in the table, so the one wording accepted is
    // "per command".
    if (commands.empty()) {
        if (callers.front() != per_command) {
            return fmt::format("names no \"{}\", so it must say \"{}{}\"", trimmed(command_tag), callers_tag,
                               per_command);
        }
        return std::nullopt;
    }
    const auto names = split_names(commands.front());
    if (names.empty()) {
        return fmt::format("has an empty \"{}\" line", trimmed(command_tag));
    }
    const std::string expected = callable_from(allowed, names);
    // An exact comparison, so order and spacing count: "shell pages, product page" is refused
    // where "product page, shell pages" is expected.
    if (callers.front() != expected) {
        return fmt::format("says \"{}{}\", but the permission set grants {} to: {}", callers_tag,
                           callers.front(), commands.front(), expected);
    }
    return std::nullopt;
}

}  // namespace

std::string callable_from(const fw::acl::AllowedTable& allowed, std::span<const std::string> commands) {
    // Starts with both kinds allowed and narrows with each command. If the first command is
    // granted to both kinds and the second only locally, product turns false and the result is
    // "shell pages". An empty list would leave both true; check_function turns such a list away
    // before calling.
    Pages all{.product = true, .shell = true};
    for (const std::string& name : commands) {
        Pages pages;
        const auto found = std::ranges::find(allowed.commands, name, &fw::acl::AllowedCommand::name);
        // A command missing from the table leaves both flags false, and one such command is enough
        // to make the whole result "none".
        if (found != allowed.commands.end()) {
            for (const fw::acl::AllowedEntry& entry : found->entries) {
                (entry.origin == fw::acl::EntryOrigin::remote ? pages.product : pages.shell) = true;
            }
        }
        all.product = all.product && pages.product;
        all.shell = all.shell && pages.shell;
    }
    if (all.product && all.shell) {
        return "product page, shell pages";
    }
    return all.product ? "product page" : all.shell ? "shell pages" : "none";
}

std::vector<std::string> check_page_api_callers(std::string_view declarations, std::string_view where,
                                                const fw::acl::AllowedTable& allowed) {
    // Reported as a problem rather than as an empty result, since a renamed interface would
    // otherwise pass with nothing checked.
    const auto start = declarations.find(interface_start);
    if (start == std::string_view::npos) {
        return {fmt::format("{}: no \"{}\" found", where, interface_start)};
    }
    const std::string_view body = declarations.substr(start);
    // If no closing brace is found, the search gives npos and the body runs to the end of the
    // text.
    const auto lines = lines_of(body.substr(0, body.find(interface_end)));
    const auto first_line =
        static_cast<std::size_t>(std::ranges::count(declarations.substr(0, start), '\n') + 1);

    std::vector<std::string> problems;
    std::size_t functions = 0;
    std::vector<std::string_view> comment;  // the doc comment right above the current line, if any
    bool in_comment = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (in_comment || line.find("/**") != std::string_view::npos) {
            if (!in_comment) {
                // A new doc comment replaces an earlier one that no function has used yet.
                comment.clear();
            }
            comment.push_back(line);
            // Tested on the opening line too, so a comment that opens and closes on one line is
            // complete at once.
            in_comment = line.find("*/") == std::string_view::npos;
            continue;
        }
        // Blank lines leave the held comment in place, so one may stand between a comment and its
        // function.
        if (trimmed(line).empty()) {
            continue;
        }
        if (const auto name = function_name(line)) {
            ++functions;
            const auto problem =
                comment.empty()
                    ? std::optional<std::string>("has no doc comment saying which pages may call it")
                    : check_function(comment, allowed);
            if (problem) {
                problems.push_back(
                    fmt::format("{}:{}: the function \"{}\" {}", where, first_line + i, *name, *problem));
            }
        }
        // Any other line uses up the comment, whether it was a function or not. Without this, a
        // function lacking a comment would be judged by the one above its neighbour.
        comment.clear();
    }
    // An interface in which no function was recognised is a problem, because an empty list would
    // read as success.
    if (functions == 0) {
        problems.push_back(fmt::format("{}: the BrivantDesktop interface declares no function", where));
    }
    return problems;
}

}  // namespace command_check
