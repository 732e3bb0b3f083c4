// The folder chooser's own rule, whatever the backend's dialog: one dialog at a time, later requests join the
// open one and get its choice in the order they asked, a request made once it has closed opens a new one, and
// a dialog still open when the chooser is gone answers nobody.
#include "framework/core/capabilities/folder_chooser.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/fake_folder_chooser.hpp"

namespace fw {
namespace {

using testing::FakeFolderChooser;

// Records what each request was answered, as "<who>:<path or cancelled>".
FolderChosen answer_to(std::vector<std::string>& answers, std::string who) {
    return [&answers, who = std::move(who)](FolderChoice choice) {
        answers.push_back(who + ":" + (choice ? choice->string() : std::string("cancelled")));
    };
}

TEST(FolderChooser, LaterRequestsJoinTheOpenDialogAndAreAnsweredInOrder) {
    FakeFolderChooser chooser;
    std::vector<std::string> answers;
    chooser.choose_folder(answer_to(answers, "a"));
    chooser.choose_folder(answer_to(answers, "b"));
    chooser.choose_folder(answer_to(answers, "c"));
    ASSERT_EQ(chooser.open.size(), 1U);
    EXPECT_TRUE(answers.empty());
    chooser.close(std::filesystem::path("/home/u/Pictures"));
    EXPECT_EQ(answers,
              (std::vector<std::string>{"a:/home/u/Pictures", "b:/home/u/Pictures", "c:/home/u/Pictures"}));

    chooser.choose_folder(answer_to(answers, "d"));  // closed: a new dialog
    ASSERT_EQ(chooser.open.size(), 1U);
    chooser.close(std::nullopt);
    EXPECT_EQ(answers.back(), "d:cancelled");
}

TEST(FolderChooser, ARequestMadeWhileAnsweringOpensANewDialog) {
    FakeFolderChooser chooser;
    std::vector<std::string> answers;
    chooser.choose_folder([&](FolderChoice choice) {
        answers.push_back(choice ? "first:chosen" : "first:cancelled");
        chooser.choose_folder(answer_to(answers, "again"));  // asks once more, as a "try again" would
    });
    chooser.close(std::nullopt);
    ASSERT_EQ(chooser.open.size(), 1U);  // the new dialog, not the closed one joined
    chooser.close(std::filesystem::path("/srv"));
    EXPECT_EQ(answers, (std::vector<std::string>{"first:cancelled", "again:/srv"}));
}

TEST(FolderChooser, ADialogStillOpenWhenTheChooserIsGoneAnswersNobody) {
    std::vector<std::string> answers;
    FolderChosen closed;
    {
        FakeFolderChooser chooser;
        chooser.choose_folder(answer_to(answers, "a"));
        ASSERT_EQ(chooser.open.size(), 1U);
        closed = std::move(chooser.open.front());  // the backend's dialog outlives the chooser
    }
    closed(std::filesystem::path("/home/u"));
    EXPECT_TRUE(answers.empty());
}

}  // namespace
}  // namespace fw
