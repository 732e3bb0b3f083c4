#include "framework/linux/web/spell_checking.hpp"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "framework/core/spelling/spelling_dictionaries.hpp"
#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

// Where enchant's hunspell provider finds dictionaries: the user's own, then the system's.
std::vector<std::filesystem::path> dictionary_folders() {
    std::vector<std::filesystem::path> folders{std::filesystem::path(g_get_user_config_dir()) / "enchant" /
                                               "hunspell"};
    for (const char* const* data = g_get_system_data_dirs(); *data != nullptr; ++data) {
        folders.push_back(std::filesystem::path(*data) / "hunspell");
        folders.push_back(std::filesystem::path(*data) / "myspell");
    }
    return folders;
}

// The engine asks enchant for a dictionary by a language tag, which enchant normalises to "ll" or "ll_CC": a
// dictionary named with a script as well ("sr_Latn_RS") cannot be asked for.
bool askable(const std::string& name) {
    return std::ranges::count(name, '_') <= 1;
}

// A hunspell dictionary is a .dic file with its .aff beside it, named after its language. A name that is only
// a link to another dictionary's file (Debian's sr_ME is sr_RS) is that dictionary again: listed under its
// own name.
std::vector<std::string> installed_dictionaries() {
    std::vector<std::string> names;
    for (const auto& folder : dictionary_folders()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            std::error_code ignored;
            const auto file = std::filesystem::canonical(entry.path(), ignored);
            if (ignored || file.extension() != ".dic" ||
                !std::filesystem::exists(std::filesystem::path(file).replace_extension(".aff"), ignored)) {
                continue;
            }
            auto name = file.stem().string();
            if (askable(name) && std::ranges::find(names, name) == names.end()) {
                names.push_back(std::move(name));
            }
        }
    }
    return names;
}

std::vector<std::string> user_languages() {
    std::vector<std::string> languages;
    for (const char* const* name = g_get_language_names(); *name != nullptr; ++name) {
        languages.emplace_back(*name);
    }
    return languages;
}

}  // namespace

void enable_spell_checking(WebKitWebContext* context, TaskRuntime& tasks, const Trace& trace) {
    struct Loaded {
        GObjectPtr<WebKitWebContext> context;  // released on the main thread, where the engine lives
        std::vector<std::string> dictionaries;
    };
    tasks.spawn(
        [context = GObjectPtr<WebKitWebContext>::ref(context), languages = user_languages()]() mutable {
            auto dictionaries = spelling::dictionaries_for(languages, installed_dictionaries());
            // With no list the engine would fall back to a language of its own choosing.
            if (!dictionaries.empty()) {
                std::vector<const char*> names;
                for (const auto& dictionary : dictionaries) {
                    names.push_back(dictionary.c_str());
                }
                names.push_back(nullptr);
                webkit_web_context_set_spell_checking_languages(context.get(), names.data());
            }
            return Loaded{.context = std::move(context), .dictionaries = std::move(dictionaries)};
        },
        [trace](Loaded loaded) {
            std::string listed;
            for (const auto& dictionary : loaded.dictionaries) {
                listed += (listed.empty() ? "" : ",") + dictionary;
            }
            if (!loaded.dictionaries.empty()) {
                webkit_web_context_set_spell_checking_enabled(loaded.context.get(), TRUE);
            }
            trace.line("spell-checking", listed);
        });
}

}  // namespace fw::gtk
