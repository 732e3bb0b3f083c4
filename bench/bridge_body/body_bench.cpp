// The shell side of a page call's body, in process, figures printed beside their bars:
//  1. refused call cost against body size, 1 KiB … 256 MiB (bar: flat; the body is never fetched);
//  2. granted JSON read time against size, for the shapes a page can send (bar: linear, i.e. the same
//     MB/s at every size), beside the library's callback parse that the reader replaced, on the wide array of
//     small objects that made it quadratic;
//  3. peak memory of reading a large body, measured in a child process per case (bar: a small multiple of the
//     body).
//
//   build/default/bench/bridge_body/body_bench [--quick]

#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/permissions/permission_set.hpp"
#include "framework/core/ipc/call_body.hpp"
#include "framework/core/ipc/json_arguments.hpp"
#include "tests/support/test_app.hpp"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string size_text(std::size_t bytes) {
    if (bytes >= (1U << 20)) {
        return fmt::format("{} MiB", bytes >> 20);
    }
    return fmt::format("{} KiB", bytes >> 10);
}

// A body that claims `size` bytes and must never be fetched.
class UntouchableBody final : public fw::ipc::BodySource {
  public:
    explicit UntouchableBody(std::size_t size) : size_(size) {}
    [[nodiscard]] std::size_t size() const noexcept override { return size_; }
    [[nodiscard]] std::expected<fw::ipc::FetchedBody, std::string> fetch() override {
        std::fprintf(stderr, "body_bench: a refused call's body was fetched\n");
        std::abort();
    }

  private:
    std::size_t size_;
};

void refused_cost() {
    // The application's pipeline over a backend without a window system, with the shell's permission set.
    fw::testing::PlatformLog log;
    auto context = fw::testing::context_without_windows();
    context.permissions = app_permissions::allowed_table();
    auto app = fw::Builder().build(std::move(context), std::make_unique<fw::testing::FakePlatform>(log));
    if (!app) {
        std::fprintf(stderr, "body_bench: %s\n", app.error().c_str());
        std::abort();
    }
    const fw::AppHandle handle = app->handle();
    const fw::CallerInfo foreign{.window_label = "main",
                                 .webview_label = "main",
                                 .frame_url = "https://other.localhost/frame",
                                 .is_main_frame = false,
                                 .page_kind = fw::PageKind::remote};
    std::puts(
        "1. refused call (foreign frame, granted name), shell side, per call; bar: flat in the body size");
    double first = 0;
    double worst_ratio = 0;
    for (std::size_t size = 1U << 10; size <= (256U << 20); size <<= 2) {
        constexpr int calls = 200000;
        int answered = 0;
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) {
            handle.receive(fw::PageCall{.address = fw::ipc::CommandAddress("plugin:notification|notify"),
                                        .caller = foreign,
                                        .body = std::make_unique<UntouchableBody>(size),
                                        .responder = fw::Responder([&answered](fw::Answer) { ++answered; })});
        }
        const double ns = seconds_since(start) * 1e9 / calls;
        first = first == 0 ? ns : first;
        worst_ratio = std::max(worst_ratio, ns / first);
        std::printf("   %-9s %7.0f ns/call%s\n", size_text(size).c_str(), ns,
                    answered == calls ? "" : "  (unanswered!)");
    }
    std::printf("   largest / smallest %.2fx   bar: flat (<= 1.5x)   %s\n\n", worst_ratio,
                worst_ratio <= 1.5 ? "within" : "MISSED");
}

// Shapes of JSON arguments a page can send, made `size` bytes long (about).
std::string wide_objects(std::size_t size) {
    std::string text = R"({"a":[)";
    for (int i = 0; text.size() < size; ++i) {
        text += fmt::format(R"({}{{"i":{},"s":"x"}})", i > 0 ? "," : "", i);
    }
    return text + "]}";
}
std::string long_string(std::size_t size) {
    return R"({"s":")" + std::string(size, 'x') + R"("})";
}
std::string small_numbers(std::size_t size) {
    std::string text = R"({"bytes":[)";
    while (text.size() < size) {
        text += "255,";
    }
    text.back() = ']';
    return text + "}";
}
std::string surrogates(std::size_t size) {
    std::string text = R"({"s":")";
    while (text.size() < size) {
        text += R"(a\ud800)";
    }
    return text + R"("})";
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> make;
};

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> all = {{"wide array of {i, s} objects", wide_objects},
                                           {"one long string", long_string},
                                           {"array of numbers 0-255", small_numbers},
                                           {"string of lone surrogates", surrogates}};
    return all;
}

// Seconds to read `text`; `refused` tells whether the reader stopped at its memory budget.
double read_seconds(const std::string& original, bool* refused = nullptr) {
    std::string text = original;
    const auto start = Clock::now();
    auto value = fw::ipc::read_json_arguments(std::span<char>(text));
    const double took = seconds_since(start);
    if (!value && value.error() != fw::ipc::too_large_text()) {
        std::fprintf(stderr, "body_bench: %s\n", value.error().c_str());
        std::abort();
    }
    if (refused != nullptr) {
        *refused = !value;
    }
    return took;
}

// The library's callback parse with a depth check, as the bridge read bodies before.
double callback_seconds(const std::string& text) {
    const auto start = Clock::now();
    fw::Json::parser_callback_t limit = [](int depth, fw::Json::parse_event_t, fw::Json&) {
        return depth <= 256;
    };
    auto value = fw::Json::parse(text, limit, false);
    const double took = seconds_since(start);
    if (value.is_discarded()) {
        std::abort();
    }
    return took;
}

void granted_read(std::size_t largest) {
    std::puts("2. granted JSON read, off the main thread; bar: linear (MB/s the same at every size)");
    for (const auto& shape : shapes()) {
        std::printf("   %s\n", shape.name);
        double low = 1e18;
        double high = 0;
        for (std::size_t size = 1U << 10; size <= largest; size <<= 3) {
            const std::string text = shape.make(size);
            bool refused = false;
            double took = read_seconds(text, &refused);
            for (int round = 1; round < 3 && !refused && took < 1.0; ++round) {  // the best of three
                took = std::min(took, read_seconds(text));
            }
            const double rate = static_cast<double>(text.size()) / 1e6 / took;
            if (size >= (1U << 22) && !refused) {  // below that, the value fits in the caches
                low = std::min(low, rate);
                high = std::max(high, rate);
            }
            std::printf("     %-9s %9.3f ms  %7.0f MB/s%s\n", size_text(size).c_str(), took * 1e3, rate,
                        refused ? "  (stopped at the memory budget)" : "");
        }
        std::printf("     slowest / fastest rate from 4 MiB up: %.2f   bar: linear (>= 0.5)   %s\n",
                    low / high, low / high >= 0.5 ? "within" : "MISSED");
    }
    std::puts(
        "   before: the library's callback parse (depth check per element) on the wide array of objects");
    for (const std::size_t objects : {1000U, 4000U, 16000U}) {
        const std::string text = wide_objects(objects * 16);
        const double old_took = callback_seconds(text);
        const double new_took = read_seconds(text);
        std::printf("     %6zu objects (%s): callback %9.1f ms, reader %7.3f ms\n", objects,
                    size_text(text.size()).c_str(), old_took * 1e3, new_took * 1e3);
    }
    std::puts("");
}

// Runs `work` in a child and returns the child's peak resident memory growth in bytes, -1 if it failed.
long peak_growth(const std::function<void()>& prepare, const std::function<void()>& work) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        return -1;
    }
    std::fflush(stdout);  // or the child prints what the parent has buffered once more
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        prepare();
        struct rusage before {};
        getrusage(RUSAGE_SELF, &before);
        work();
        struct rusage after {};
        getrusage(RUSAGE_SELF, &after);
        const long grown = (after.ru_maxrss - before.ru_maxrss) * 1024;  // ru_maxrss is in KiB
        (void)!write(pipe_ends[1], &grown, sizeof grown);
        std::fflush(stdout);
        _exit(0);
    }
    close(pipe_ends[1]);
    long grown = -1;
    if (read(pipe_ends[0], &grown, sizeof grown) != sizeof grown) {
        grown = -1;
    }
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    return grown;
}

void peak_memory(std::size_t size) {
    std::printf(
        "3. peak memory growth while a granted %s body is read (the body itself already in memory, as the\n"
        "   mapped memfd is); bar: a small multiple of the body\n",
        size_text(size).c_str());
    for (const auto& shape : shapes()) {
        std::string text;
        const long grown = peak_growth([&] { text = shape.make(size); },
                                       [&] {
                                           auto value = fw::ipc::read_json_arguments(std::span<char>(text));
                                           if (!value) {
                                               std::printf("   %-30s stopped at the memory budget: %s\n",
                                                           shape.name, value.error().c_str());
                                           }
                                       });
        std::printf("   %-30s %6ld MiB  (%.1fx the body)\n", shape.name, grown >> 20,
                    static_cast<double>(grown) / static_cast<double>(size));
    }
    std::puts("   a byte body or attachment: not copied (mapped, handed to the command as a span)");
}

}  // namespace

int main(int argc, char** argv) {
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    refused_cost();
    granted_read(quick ? (8U << 20) : (64U << 20));
    peak_memory(quick ? (16U << 20) : (256U << 20));
    return 0;
}
