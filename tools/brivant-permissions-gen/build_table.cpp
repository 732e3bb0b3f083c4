/*
 * Expands each grant's permission references into full command names and records, for each allowed
 * command, where it may be called from. build_table drives the work: it checks that catalogue
 * names are unique, since lookups take the first match, then passes every grant through one
 * Resolver, which walks nested sets and gathers allows and denies. The grant's local flag and
 * remote URLs become entries, which are merged into the command lists. Remote entries refer to
 * patterns by index, so the pattern list may only be appended to while the table is built. The
 * first error ends the build of the table.
 */
#include "tools/brivant-permissions-gen/build_table.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "framework/core/acl/allowed_table.hpp"
#include "framework/core/url/url.hpp"

namespace permissions_gen {

namespace {

using Error = std::unexpected<std::string>;

// Gathers the result of all of one grant's references before anything is granted, so a deny wins
// whatever the order of the references. The sets absorb a command reached by several routes.
struct Resolved {
    std::set<std::string> allow;  // full command names
    std::set<std::string> deny;
};

class Resolver {
  public:
    explicit Resolver(const std::vector<Catalogue>& catalogues) : catalogues_(catalogues) {}

    // A reference is "<catalogue>:<identifier>" (split at the last colon, since catalogue names such as
    // "core:window" hold colons), or a bare identifier of `home`: the catalogue it is written in.
    [[nodiscard]] std::expected<void, std::string> resolve(const std::string& reference,
                                                           const Catalogue& home, Resolved& out) {
        // For example, "core:window:allow-close" splits into catalogue "core:window" and
        // identifier "allow-close"; splitting at the first colon would look for a catalogue
        // "core".
        const auto colon = reference.rfind(':');
        const std::string catalogue_name =
            colon == std::string::npos ? home.name : reference.substr(0, colon);
        const std::string identifier = colon == std::string::npos ? reference : reference.substr(colon + 1);
        const Catalogue* catalogue = find_catalogue(catalogue_name);
        if (catalogue == nullptr) {
            return Error(fmt::format("unknown permission reference \"{}\": no catalogue \"{}\"", reference,
                                     catalogue_name));
        }
        // The key always carries the catalogue name, so a bare reference and a qualified one to
        // the same set compare equal. stack_ holds just the sets now being expanded, so a set
        // reached twice through separate branches is not taken for a cycle.
        const std::string key = catalogue_name + ":" + identifier;
        if (std::ranges::find(stack_, key) != stack_.end()) {
            return Error(fmt::format("permission sets include each other in a cycle at \"{}\"", reference));
        }
        // Permissions are looked up first, so one that shares its identifier with a set in the
        // same catalogue hides that set.
        if (const auto* permission = find_permission(*catalogue, identifier)) {
            for (const std::string& command : permission->allow) {
                out.allow.insert(full_command_name(*catalogue, command));
            }
            for (const std::string& command : permission->deny) {
                out.deny.insert(full_command_name(*catalogue, command));
            }
            return {};
        }
        const auto* set = find_set(*catalogue, identifier);
        if (set == nullptr) {
            return Error(
                fmt::format("unknown permission reference \"{}\": {} has no permission or set \"{}\"",
                            reference, catalogue->source, identifier));
        }
        // Pushed before the members are visited, so a member that leads back here is caught
        // instead of recursing without end. The pop is reached on success alone: after an error
        // the resolver must not be used again, and build_table drops it by returning.
        stack_.push_back(key);
        for (const std::string& member : set->members) {
            // The set's own catalogue becomes the home, so bare members mean its neighbours and
            // not those of whoever included the set. Each level adds its name to an error,
            // innermost set first.
            if (auto ok = resolve(member, *catalogue, out); !ok) {
                return Error(fmt::format("{} (in set \"{}\")", ok.error(), reference));
            }
        }
        stack_.pop_back();
        return {};
    }

  private:
    [[nodiscard]] const Catalogue* find_catalogue(const std::string& name) const {
        const auto it = std::ranges::find(catalogues_, name, &Catalogue::name);
        return it == catalogues_.end() ? nullptr : &*it;
    }
    [[nodiscard]] static const Permission* find_permission(const Catalogue& catalogue,
                                                           const std::string& id) {
        const auto it = std::ranges::find(catalogue.permissions, id, &Permission::identifier);
        return it == catalogue.permissions.end() ? nullptr : &*it;
    }
    [[nodiscard]] static const PermissionSet* find_set(const Catalogue& catalogue, const std::string& id) {
        const auto it = std::ranges::find(catalogue.sets, id, &PermissionSet::identifier);
        return it == catalogue.sets.end() ? nullptr : &*it;
    }

    // Held by reference, and the find functions return pointers into it, so the vector must
    // outlive the resolver and stay unchanged meanwhile.
    const std::vector<Catalogue>& catalogues_;
    std::vector<std::string> stack_;
};

[[nodiscard]] std::expected<void, std::string> check_catalogue_names(
    const std::vector<Catalogue>& catalogues) {
    std::set<std::string> names;
    std::set<std::string> plugins;
    for (const Catalogue& catalogue : catalogues) {
        if (!names.insert(catalogue.name).second) {
            return Error(
                fmt::format("{}: the catalogue \"{}\" is defined twice", catalogue.source, catalogue.name));
        }
        // Catalogues without a plugin skip this test, so any number of them may exist.
        if (catalogue.plugin && !plugins.insert(*catalogue.plugin).second) {
            return Error(fmt::format("{}: the plugin \"{}\" has a second catalogue", catalogue.source,
                                     *catalogue.plugin));
        }
    }
    return {};
}

}  // namespace

std::expected<void, std::string> check_product_origin(const std::string& origin) {
    auto url = fw::parse_url(origin);
    if (!url) {
        return Error(fmt::format("BRIVANT_PRODUCT_ORIGIN \"{}\" is not a valid URL", origin));
    }
    if (url->href() != origin + "/") {
        return Error(
            fmt::format("BRIVANT_PRODUCT_ORIGIN \"{}\" must be a bare origin such as "
                        "\"https://brivant.app\" (it reads as \"{}\")",
                        origin, url->href()));
    }
    return {};
}

std::expected<PatternModel, std::string> parse_pattern(const std::string& text) {
    auto url = fw::parse_url(text);
    if (!url) {
        return Error(fmt::format("the remote URL pattern \"{}\" is not a valid URL", text));
    }
    // A URL can parse and still have no host, as "data:" URLs do.
    if (url->hostname().empty()) {
        return Error(fmt::format("the remote URL pattern \"{}\" names no host", text));
    }
    // The text stays as written, because build_table uses it to recognise repeated patterns; two
    // spellings of one URL therefore count as two patterns.
    return PatternModel{
        .text = text,
        .scheme = std::string(url->protocol()),
        .host = std::string(url->hostname()),
        .port = std::string(url->port()),
        .path = std::string(url->pathname()),
        .query = std::string(url->search()),
        .fragment = std::string(url->hash()),
    };
}

std::expected<TableModel, std::string> build_table(const std::vector<Catalogue>& catalogues,
                                                   const std::vector<Grant>& grants) {
    if (auto ok = check_catalogue_names(catalogues); !ok) {
        return Error(ok.error());
    }
    // Grants belong to no catalogue, so the shell's serves as home for their bare references.
    const auto shell = std::ranges::find(catalogues, std::string{}, &Catalogue::name);
    if (shell == catalogues.end()) {
        return Error("the shell's own catalogue is missing");
    }

    TableModel table;
    // The set drops duplicates and sorts, which gives catalogue_commands its promised order.
    std::set<std::string> known;
    for (const Catalogue& catalogue : catalogues) {
        for (const std::string& command : catalogue.commands) {
            known.insert(full_command_name(catalogue, command));
        }
    }
    table.catalogue_commands.assign(known.begin(), known.end());

    Resolver resolver(catalogues);
    for (const Grant& grant : grants) {
        Resolved resolved;
        for (const std::string& reference : grant.permissions) {
            if (auto ok = resolver.resolve(reference, *shell, resolved); !ok) {
                return Error(fmt::format("grant \"{}\": {}", grant.identifier, ok.error()));
            }
        }
        std::vector<EntryModel> entries;
        if (grant.local) {
            entries.push_back(EntryModel{
                .remote = false, .pattern = 0, .windows = grant.windows, .webviews = grant.webviews});
        }
        for (const std::string& text : grant.remote) {
            auto pattern = parse_pattern(text);
            if (!pattern) {
                return Error(fmt::format("grant \"{}\": {}", grant.identifier, pattern.error()));
            }
            auto same = std::ranges::find(table.patterns, text, &PatternModel::text);
            // Taken before the append, which may invalidate the iterator. For a new pattern the
            // search stops at the end, so with two patterns stored the index is 2, just where
            // push_back puts it.
            const auto index = static_cast<std::size_t>(same - table.patterns.begin());
            if (same == table.patterns.end()) {
                table.patterns.push_back(std::move(*pattern));
            }
            entries.push_back(EntryModel{
                .remote = true, .pattern = index, .windows = grant.windows, .webviews = grant.webviews});
        }
        // A command the grant both allows and denies is not granted by it.
        for (const std::string& command : resolved.allow) {
            // The deny reaches no further than this grant; another grant can still allow the
            // command.
            if (resolved.deny.contains(command)) {
                continue;
            }
            auto& list = table.commands[command];
            for (const EntryModel& entry : entries) {
                // Equal entries from different grants are stored once and so count once towards
                // the limit below. Equality includes the order of the window and webview names.
                if (std::ranges::find(list, entry) == list.end()) {
                    list.push_back(entry);
                }
            }
            if (list.size() > fw::acl::max_entries_per_command) {
                return Error(fmt::format("the command \"{}\" has more than {} allowed entries", command,
                                         fw::acl::max_entries_per_command));
            }
        }
    }
    return table;
}

}  // namespace permissions_gen
