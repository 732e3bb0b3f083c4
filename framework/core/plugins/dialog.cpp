#include "framework/core/plugins/dialog.hpp"

#include "framework/core/app/app_handle.hpp"

namespace fw::plugins {

void FolderDialog::pick_folder(FolderChosen done) {
    if (!chooser_) {
        done(std::nullopt);
        return;
    }
    waiting_.push_back(std::move(done));
    if (waiting_.size() > 1) {
        return;  // joins the dialog that is open
    }
    // A dialog still open when the application ends answers nobody.
    chooser_->choose_folder([weak = weak_from_this()](FolderChoice choice) {
        if (auto self = weak.lock()) {
            self->closed(choice);
        }
    });
}

void FolderDialog::closed(const FolderChoice& choice) {
    auto waiting = std::exchange(waiting_, {});
    for (auto& done : waiting) {
        done(choice);
    }
}

Plugin dialog() {
    return Plugin{
        .name = "dialog",
        .setup =
            [](AppHandle& app) -> std::expected<void, std::string> {
            app.manage(std::make_shared<FolderDialog>(app.try_state<FolderChooser>()));
            return {};
        },
    };
}

}  // namespace fw::plugins
