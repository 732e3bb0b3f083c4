/*
 * Checks that a tracked call gives its page exactly one answer, whichever comes first: the
 * command's answer, the loss of its responder, or the end of the page or tracker. RecordedCall
 * supplies a responder that appends to a shared list, and the tests hand it to track before
 * anything answers. They then resolve it, drop it or call reject_open, and compare the list with
 * the tracker's counts. An answer that arrives after reject_open is counted by late_answers and
 * does not reach the list.
 */
#include "framework/core/ipc/call_tracker.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace fw {
namespace {

// A call whose answers to the page are recorded.
struct RecordedCall {
    // Shared with the responder's callback, which captures this pointer and not the object. The
    // record can therefore be moved into a vector, and the answers stay readable after the
    // responder is destroyed.
    std::shared_ptr<std::vector<Answer>> answers = std::make_shared<std::vector<Answer>>();
    PageCall call;

    explicit RecordedCall(std::string command) {
        call.address = fw::ipc::CommandAddress(std::move(command));
        call.responder =
            Responder([answers = answers](Answer answer) { answers->push_back(std::move(answer)); });
    }
};

TEST(CallTracker, AnAnsweredCallReachesThePageOnce) {
    const auto calls = CallTracker::create();
    RecordedCall one("a");
    calls->track(one.call.responder);
    EXPECT_EQ(calls->open(), 1U);
    one.call.responder.resolve(Json("done"));
    ASSERT_EQ(one.answers->size(), 1U);
    EXPECT_EQ((*one.answers)[0], Answer(Json("done")));
    EXPECT_EQ(calls->open(), 0U);
    EXPECT_EQ(calls->reject_open(), 0U);
    EXPECT_EQ(one.answers->size(), 1U);
}

TEST(CallTracker, WhenThePageGoesOpenCallsAreRejectedOnceAndLateAnswersDropped) {
    const auto calls = CallTracker::create();
    RecordedCall answered("answered");
    RecordedCall slow("slow");
    RecordedCall dropped("dropped");
    for (auto* c : {&answered, &slow, &dropped}) {
        calls->track(c->call.responder);
    }
    answered.call.responder.resolve(Json(1));
    // Three calls are tracked and one is already answered, so 3 - 1 = 2 are rejected.
    EXPECT_EQ(calls->reject_open(), 2U);
    for (auto* c : {&slow, &dropped}) {
        ASSERT_EQ(c->answers->size(), 1U) << c->call.address.name();
        EXPECT_EQ((*c->answers)[0], Answer(std::unexpected(Json(std::string(page_gone_text)))));
    }
    // The command answers later, or drops its responder: neither reaches the page again.
    slow.call.responder.resolve(Json("late"));
    // Assigning an empty responder destroys the old one, which would answer the page if the call
    // were still open, as the next test shows. Here it adds one late answer to the one from
    // resolve, hence 2 below.
    dropped.call.responder = Responder();
    EXPECT_EQ(slow.answers->size(), 1U);
    EXPECT_EQ(dropped.answers->size(), 1U);
    EXPECT_EQ(answered.answers->size(), 1U);
    EXPECT_EQ(calls->late_answers(), 2U);
}

TEST(CallTracker, ACommandThatDropsItsResponderStillAnswersThePage) {
    const auto calls = CallTracker::create();
    RecordedCall forgotten("forgotten");
    calls->track(forgotten.call.responder);
    forgotten.call.responder = Responder();
    ASSERT_EQ(forgotten.answers->size(), 1U);
    EXPECT_FALSE((*forgotten.answers)[0].has_value());
}

TEST(CallTracker, AnswersFromWorkerThreadsRacingThePagesEndAreEachDeliveredOnce) {
    const auto calls = CallTracker::create();
    std::vector<RecordedCall> recorded;
    // The elements are filled in before a thread starts and the vector does not grow afterwards,
    // so the workers can index it without a lock.
    recorded.reserve(400);
    for (int i = 0; i < 400; ++i) {
        recorded.emplace_back("call" + std::to_string(i));
        calls->track(recorded.back().call.responder);
    }
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&recorded, w] {
            // Worker w takes every fourth call from w on, for example 1, 5, 9 up to 397 for w = 1,
            // so no two workers touch the same record.
            for (std::size_t i = static_cast<std::size_t>(w); i < recorded.size(); i += 4) {
                recorded[i].call.responder.resolve(Json(i));
            }
        });
    }
    // This runs while the workers are resolving, so the split differs from run to run. If 150
    // calls were resolved first, 250 are rejected here and the workers' 250 later answers are
    // counted as late.
    const auto rejected = calls->reject_open();
    // The joins must come before the lists are read: they are plain vectors that the workers write
    // to.
    for (auto& worker : workers) {
        worker.join();
    }
    std::size_t resolved = 0;
    for (const auto& r : recorded) {
        ASSERT_EQ(r.answers->size(), 1U) << r.call.address.name();
        resolved += (*r.answers)[0].has_value() ? 1 : 0;
    }
    EXPECT_EQ(resolved + rejected, recorded.size());
    EXPECT_EQ(calls->late_answers(), rejected);
}

TEST(CallTracker, ATrackerThatIsGoneLeavesNoCallUnanswered) {
    RecordedCall orphan("orphan");
    {
        // The inner scope gives up the tracker while the call is open. The page has its answer by
        // the end of the scope, and the later resolve adds none.
        const auto calls = CallTracker::create();
        calls->track(orphan.call.responder);
    }
    ASSERT_EQ(orphan.answers->size(), 1U);
    orphan.call.responder.resolve(Json(1));
    EXPECT_EQ(orphan.answers->size(), 1U);
}

}  // namespace
}  // namespace fw
