#pragma once
// A folder chooser that opens no window: it remembers each dialog it is asked to open, and the test closes
// the "dialog" with a choice. The one-dialog-at-a-time rule is the interface's own, so it holds here too.

#include <vector>

#include "framework/core/capabilities/folder_chooser.hpp"

namespace fw::testing {

class FakeFolderChooser final : public FolderChooser {
  public:
    // Closes the oldest open dialog with `choice`.
    void close(FolderChoice choice) {
        auto closed = std::move(open.front());
        open.erase(open.begin());
        closed(std::move(choice));
    }

    std::vector<FolderChosen> open;  // the dialogs up, oldest first

  private:
    void open_dialog(FolderChosen closed) override { open.push_back(std::move(closed)); }
};

}  // namespace fw::testing
