#include "src/downloads/download_commands.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <system_error>

#include "framework/core/app/app_handle.hpp"
#include "framework/core/capabilities/folder_chooser.hpp"
#include "framework/core/files/file_name.hpp"
#include "framework/core/files/free_name.hpp"
#include "framework/core/ipc/args.hpp"
#include "framework/core/url/utf8.hpp"
#include "src/downloads/download_pref.hpp"

namespace app_lib {
namespace {

// A path as page text: bytes that are not UTF-8 become U+FFFD.
fw::Json path_text(const std::filesystem::path& path) {
    return fw::Json(fw::replace_invalid_utf8(path.native()));
}

fw::CommandAnswer get_download_dir(const fw::AppHandle& app, fw::CommandCall&) {
    auto preference = read_download_pref(app);
    return preference ? fw::Json(std::move(*preference)) : fw::Json(nullptr);
}

fw::CommandAnswer reset_download_dir(const fw::AppHandle& app, fw::CommandCall&) {
    forget_download_pref(app);
    return fw::Json(nullptr);
}

// Arguments first (`filename`, then `bytes`): a bad call resolves no folder and writes nothing. Runs on the
// serial worker: checking a large array, reading the preference and writing the file all grow with the call,
// and two saves still take their free names in the order they were called ("x", then "x (1)").
fw::CommandAnswer save_download(const fw::AppHandle& app, fw::CommandCall& call) {
    const fw::ipc::Args& args = call.args();
    auto filename = args.get<std::string>("filename");
    if (!filename) {
        return std::unexpected(std::move(filename.error()));
    }
    auto bytes = args.get_bytes("bytes");
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    auto folder = effective_download_dir(app.path());
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    auto name = fw::files::save_under_free_name(*folder, fw::files::clean_file_name(*filename), *bytes);
    if (!name) {
        return std::unexpected(fmt::format("Pisanje nije uspelo: {}", name.error().message()));
    }
    return path_text(*folder / *name);
}

// After the dialog: a chosen path that names a folder is stored (off the main thread), and the path is the
// answer unless storing failed.
fw::CommandResult store_choice(const fw::PathResolver& paths, const std::string& text) {
    std::error_code error;
    if (std::filesystem::is_directory(text, error)) {
        if (auto stored = store_download_pref(paths, text); !stored) {
            return std::unexpected(std::move(stored.error()));
        }
    }
    return fw::Json(text);
}

fw::CommandAnswer pick_download_dir(const fw::AppHandle& app, fw::CommandCall& call) {
    app.state<fw::FolderChooser>().choose_folder([app, answer = call.answer_later()](
                                                     fw::FolderChoice choice) mutable {
        if (!choice) {
            answer.give(fw::Json(nullptr));
            return;
        }
        std::string text = fw::replace_invalid_utf8(choice->native());
        // The worker gets a copy of the path rules, not the application: a worker must never hold the last
        // reference to the application whose task runtime it belongs to.
        app.tasks().spawn([paths = app.path(), text = std::move(text)] { return store_choice(paths, text); },
                          [answer = std::move(answer)](fw::CommandResult result) mutable {
                              answer.give(std::move(result));
                          });
    });
    return fw::AnsweredLater{};
}

constexpr fw::Command commands[] = {
    {"get_download_dir", fw::RunsOn::main, get_download_dir},
    {"pick_download_dir", fw::RunsOn::main, pick_download_dir},
    {"reset_download_dir", fw::RunsOn::main, reset_download_dir},
    {"save_download", fw::RunsOn::serial, save_download},
};

}  // namespace

fw::CommandTable download_commands() noexcept {
    return commands;
}

}  // namespace app_lib
