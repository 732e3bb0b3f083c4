#include "src/downloads/download_commands.hpp"

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <system_error>

#include "framework/core/capabilities/folder_chooser.hpp"
#include "framework/core/files/file_name.hpp"
#include "framework/core/files/free_name.hpp"
#include "framework/core/ipc/args.hpp"
#include "framework/core/url/utf8.hpp"
#include "src/downloads/download_pref.hpp"

namespace app_lib {
namespace {

using Result = std::expected<fw::Json, std::string>;

void answer(fw::Responder& responder, Result result) {
    if (result) {
        responder.resolve(std::move(*result));
    } else {
        responder.reject(std::move(result.error()));
    }
}

// A path as page text: bytes that are not UTF-8 become U+FFFD.
fw::Json path_text(const std::filesystem::path& path) {
    return fw::Json(fw::replace_invalid_utf8(path.native()));
}

Result get_download_dir(const fw::AppHandle& app) {
    auto preference = read_download_pref(app);
    return preference ? fw::Json(std::move(*preference)) : fw::Json(nullptr);
}

Result reset_download_dir(const fw::AppHandle& app) {
    forget_download_pref(app);
    return fw::Json(nullptr);
}

// Arguments first (`filename`, then `bytes`): a bad call resolves no folder and writes nothing. Runs on a
// worker: checking a large array, reading the preference and writing the file all grow with the call.
Result save_download(const fw::PathResolver& paths, const fw::Invoke& call) {
    const fw::ipc::Args args(call);
    auto filename = args.get<std::string>("filename");
    if (!filename) {
        return std::unexpected(std::move(filename.error()));
    }
    auto bytes = args.get_bytes("bytes");
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    auto folder = effective_download_dir(paths);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    auto name = fw::files::save_under_free_name(*folder, fw::files::clean_file_name(*filename), *bytes);
    if (!name) {
        return std::unexpected(fmt::format("Pisanje nije uspelo: {}", name.error().message()));
    }
    return path_text(*folder / *name);
}

// Saves go to the serial lane: the window stays responsive while a large file is written, and two saves
// still take their free names in the order they were called ("x", then "x (1)"). The worker gets a copy of
// the path rules, not the application (see pick_download_dir).
void start_save_download(const fw::AppHandle& app, fw::Invoke& call) {
    fw::Responder responder = std::move(call.responder);
    app.tasks().spawn_serial(
        [paths = app.path(), call = std::move(call)] { return save_download(paths, call); },
        [responder = std::move(responder)](Result result) mutable { answer(responder, std::move(result)); });
}

// After the dialog: a chosen path that names a folder is stored (off the main thread), and the path is the
// answer unless storing failed.
Result store_choice(const fw::PathResolver& paths, const std::string& text) {
    std::error_code error;
    if (std::filesystem::is_directory(text, error)) {
        if (auto stored = store_download_pref(paths, text); !stored) {
            return std::unexpected(std::move(stored.error()));
        }
    }
    return fw::Json(text);
}

void pick_download_dir(const fw::AppHandle& app, fw::Invoke& call) {
    app.state<fw::FolderChooser>().choose_folder([app, responder = std::move(call.responder)](
                                                     fw::FolderChoice choice) mutable {
        if (!choice) {
            responder.resolve(nullptr);
            return;
        }
        std::string text = fw::replace_invalid_utf8(choice->native());
        // The worker gets a copy of the path rules, not the application: a worker must never hold the last
        // reference to the application whose task runtime it belongs to.
        app.tasks().spawn([paths = app.path(), text = std::move(text)] { return store_choice(paths, text); },
                          [responder = std::move(responder)](Result result) mutable {
                              answer(responder, std::move(result));
                          });
    });
}

}  // namespace

bool download_commands(fw::AppHandle& app, fw::Invoke& call) {
    const std::string_view name = call.address.command();
    if (name == "get_download_dir") {
        answer(call.responder, get_download_dir(app));
    } else if (name == "reset_download_dir") {
        answer(call.responder, reset_download_dir(app));
    } else if (name == "save_download") {
        start_save_download(app, call);
    } else if (name == "pick_download_dir") {
        pick_download_dir(app, call);
    } else {
        return false;
    }
    return true;
}

}  // namespace app_lib
