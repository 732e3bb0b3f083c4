/*
 * Forked children take the names of WebKit processes and are killed, to check that a watch calls
 * its handler for the network process and not for another one. Arming looks for a process that
 * exists at that moment, so a child is started and renamed first, and the watch is armed again for
 * its successor. The end arrives through the main context, which the tests keep turning.
 */
#include "framework/linux/web/network_process_watch.hpp"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "tests/support/iterate_main_context.hpp"

namespace fw::gtk {
namespace {

using testing::iterate_until;

// A child of this process that names itself as the engine's network process does, or otherwise.
class Child {
  public:
    explicit Child(const char* name) : pid_(::fork()) {
        if (pid_ == 0) {
            ::prctl(PR_SET_NAME, name);
            ::pause();
            ::_exit(0);
        }
        // Right after the fork the child still carries its parent's name, and a watch armed then
        // would not recognise it. Linux keeps 15 characters of such a name, so the tests pass
        // names already cut to that length.
        const std::string path = "/proc/" + std::to_string(pid_) + "/comm";
        (void)iterate_until([&] {
            std::ifstream comm(path);
            std::string shown;
            std::getline(comm, shown);
            return shown == name;
        });
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        // Covers a child the test left running; the wait then reaps it, so no zombie remains.
        end();
        ::waitpid(pid_, nullptr, 0);
    }
    void end() const { ::kill(pid_, SIGKILL); }

  private:
    pid_t pid_;
};

// Turns the main context for a while, long enough for an end already signalled to arrive.
void settle() {
    const gint64 until = g_get_monotonic_time() + G_USEC_PER_SEC / 5;
    (void)iterate_until([&] { return g_get_monotonic_time() >= until; });
}

TEST(NetworkProcessWatch, TellsOnceWhenTheEnginesNetworkProcessEnds) {
    Child other("WebKitWebProces");
    Child network("WebKitNetworkPr");
    int ended = 0;
    NetworkProcessWatch watch([&] { ++ended; });
    watch.arm();
    other.end();
    // Gives a wrong call time to show before the count is checked.
    settle();
    EXPECT_EQ(ended, 0);
    network.end();
    ASSERT_TRUE(iterate_until([&] { return ended > 0; }));
    settle();
    EXPECT_EQ(ended, 1);
}

TEST(NetworkProcessWatch, WatchesTheNextNetworkProcessOnceArmedAgain) {
    int ended = 0;
    NetworkProcessWatch watch([&] { ++ended; });
    watch.arm();  // none yet: nothing to watch
    {
        Child first("WebKitNetworkPr");
        watch.arm();
        first.end();
        ASSERT_TRUE(iterate_until([&] { return ended == 1; }));
    }
    Child second("WebKitNetworkPr");
    watch.arm();
    second.end();
    ASSERT_TRUE(iterate_until([&] { return ended == 2; }));
}

}  // namespace
}  // namespace fw::gtk
