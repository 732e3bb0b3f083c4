// Fuzzes the call pipeline over the real permission table and the framework's own plugins: random command
// names (NULs, unpaired surrogates as U+FFFD or as the raw bytes a broken encoder would send, granted names
// with a tail), bodies of every shape (JSON text, raw bytes, attachments whose sizes may not add up), caller
// URLs, page kinds and labels, with the other plugins' granted commands declared by handlers that answer,
// answer later, drop their answer, answer twice or throw.
// Invariants: no crash or sanitizer report; every call is answered exactly once; a refused call's body is
// never fetched (no parser sees it) and the call reaches no handler and is answered with the refusal text
// carrying the whole name; an allowed call's body is fetched at most once, and not at all when its command
// does not exist (answered "not found"); a call that reaches a handler was judged as proceeding.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/permissions/permission_set.hpp"
#include "framework/core/app/call_pipeline.hpp"
#include "framework/core/app/core_plugins.hpp"
#include "framework/core/ipc/call_body.hpp"
#include "framework/core/ipc/command_name.hpp"
#include "tests/support/memory_body_source.hpp"
#include "tests/support/queue_dispatcher.hpp"
#include "tests/support/test_app.hpp"

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "dispatch_fuzz: invariant broken: %s\n", what);
        std::abort();
    }
}

struct World {
    std::vector<std::string> reached;
    std::vector<fw::LaterAnswer> later;
    std::uint8_t behaviour = 0;  // chosen per call by the input
};

World& world() {
    static World instance;  // one per fuzzing process; reset before every input
    return instance;
}

// A granted command of a plugin other than the framework's own: reads an argument the way real commands do,
// then behaves as told.
fw::CommandAnswer plugin_command(const fw::AppHandle&, fw::CommandCall& call) {
    World& w = world();
    w.reached.emplace_back("plugin");
    switch (w.behaviour % 5) {
        case 0: {
            auto options = call.args().get<fw::Json>("options");
            if (!options) {
                return std::unexpected(options.error());
            }
            return fw::Json(nullptr);
        }
        case 1:
            w.later.push_back(call.answer_later());
            return fw::AnsweredLater{};
        case 2: {
            [[maybe_unused]] auto dropped = call.answer_later();
            return fw::AnsweredLater{};
        }
        case 3: {
            auto answer = call.answer_later();
            answer.give(fw::Json(1));
            answer.give(fw::Json(2));
            return fw::AnsweredLater{};
        }
        default:
            throw std::runtime_error("handler failure");
    }
}

fw::CommandAnswer save_download(const fw::AppHandle&, fw::CommandCall& call) {
    world().reached.emplace_back("save_download");
    const fw::ipc::Args& args = call.args();
    auto filename = args.get<std::string>("filename");
    if (!filename) {
        return std::unexpected(filename.error());
    }
    // Both readers of a byte value: as bytes, and as the JSON array a command may read it as.
    auto bytes = args.get_bytes("bytes");
    auto as_json = args.get<std::vector<std::uint8_t>>("bytes");
    if (bytes && as_json) {
        require(std::equal(bytes->begin(), bytes->end(), as_json->begin(), as_json->end()),
                "a byte value reads the same as bytes and as JSON");
    }
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return fw::Json(*filename);
}

constexpr fw::Command shell_commands[] = {{"save_download", fw::RunsOn::main, save_download}};

// The application the calls go to: the framework's own plugins as they are, and every other plugin the
// permission table names with each of its granted commands declared. Its main thread is the fuzzer's.
struct Shell {
    Shell() {
        log.dispatcher = dispatcher;
        for (const auto& allowed : app_permissions::allowed_table().commands) {
            const fw::ipc::CommandAddress address{std::string(allowed.name)};
            if (address.is_plugin() && !core_plugin(address.plugin())) {
                // The command's name as a view into the static table, which outlives the application.
                const std::string_view command =
                    allowed.name.substr(allowed.name.size() - address.command().size());
                tables[std::string(address.plugin())].push_back(
                    fw::Command{command, fw::RunsOn::main, plugin_command});
            }
        }
        fw::Builder builder;
        for (const auto& [plugin, commands] : tables) {
            builder.plugin(fw::Plugin{.name = plugin, .commands = commands});
        }
        builder.commands(shell_commands);
        auto context = fw::testing::context_without_windows();
        context.permissions = app_permissions::allowed_table();
        auto built = builder.build(std::move(context), std::make_unique<fw::testing::FakePlatform>(log));
        require(built.has_value(), "the application builds");
        app.emplace(std::move(*built));
    }

    static bool core_plugin(std::string_view name) {
        return std::ranges::any_of(fw::core_plugins(),
                                   [name](const fw::Plugin& p) { return p.name == name; });
    }

    [[nodiscard]] static bool proceeds(std::string_view name, const fw::CallerInfo& caller) {
        return fw::judge_call(fw::acl::Authority(app_permissions::allowed_table()), name, caller).proceeds();
    }

    std::shared_ptr<fw::testing::QueueDispatcher> dispatcher =
        std::make_shared<fw::testing::QueueDispatcher>();
    fw::testing::PlatformLog log;
    std::map<std::string, std::vector<fw::Command>> tables;
    std::optional<fw::App> app;
};

Shell& the_shell() {
    static Shell instance;
    return instance;
}

// Text a page can put into a name: NUL, U+FFFD (what an unpaired surrogate becomes), an unpaired surrogate's
// raw three bytes (never sent by our web process, but the shell must not care), '|' and ':'.
std::string pick_insert(FuzzedDataProvider& in) {
    return in.PickValueInArray({std::string(1, '\0'), std::string("\xEF\xBF\xBD"),
                                std::string("\xED\xA0\x80"), std::string("|"), std::string(":"),
                                std::string("\xF0\x9F\x98\x80")});
}

std::string pick_name(FuzzedDataProvider& in) {
    const auto known = app_permissions::catalogue_commands();
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0:
            return std::string(known[in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)]);
        case 1: {  // a known name with one byte changed
            std::string name(known[in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)]);
            name[in.ConsumeIntegralInRange<std::size_t>(0, name.size() - 1)] = in.ConsumeIntegral<char>();
            return name;
        }
        case 2:
            return std::string(fw::acl::channel_fetch_command);
        case 3: {  // a known name with NULs or surrogates put in or appended
            std::string name(known[in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)]);
            const auto at = in.ConsumeIntegralInRange<std::size_t>(0, name.size());
            return name.insert(at, pick_insert(in));
        }
        case 4: {
            std::string name(known[in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)]);
            return name + pick_insert(in) +
                   std::string(known[in.ConsumeIntegralInRange<std::size_t>(0, known.size() - 1)]);
        }
        default:
            return in.ConsumeRandomLengthString(64);
    }
}

std::string pick_url(FuzzedDataProvider& in) {
    const std::string origin = BRIVANT_PRODUCT_ORIGIN;
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
        case 0:
            return origin + in.ConsumeRandomLengthString(48);
        case 1:
            return in.PickValueInArray({"http://" + origin.substr(8) + "/",
                                        std::string("https://other.localhost/"),
                                        "https://sub." + origin.substr(8) + "/", origin + ".evil/", origin});
        default:
            return in.ConsumeRandomLengthString(96);
    }
}

// Counts how often the pipeline fetches a body.
class CountedBody final : public fw::ipc::BodySource {
  public:
    CountedBody(fw::ipc::BodyFormat format, std::vector<std::uint8_t> data,
                std::vector<fw::ipc::AttachmentEntry> attachments, int& reads)
        : inner_(format, std::move(data), std::move(attachments)), reads_(reads) {}
    [[nodiscard]] std::size_t size() const noexcept override { return inner_.size(); }
    [[nodiscard]] std::expected<fw::ipc::FetchedBody, std::string> fetch() override {
        ++reads_;
        return inner_.fetch();
    }

  private:
    fw::testing::MemoryBodySource inner_;
    int& reads_;
};

// JSON-ish text: fuzz text, or fuzz text stitched into shapes that reach the reader's corners (deep nesting,
// surrogate escapes, wide arrays of objects).
std::string pick_json(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
        case 0: {
            const auto depth = in.ConsumeIntegralInRange<std::size_t>(0, 600);
            return "{\"options\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
        }
        case 1:
            return "{\"options\":\"" +
                   std::string(in.PickValueInArray({"\\ud800", "\\udc00", "\\ud83d\\ude00", "\\ud800\\ud800",
                                                    "\\u0000", "\\ud8", "\\\\ud800"})) +
                   "\", \"filename\": \"a\"}";
        case 2: {
            std::string text = "{\"options\":[";
            const auto count = in.ConsumeIntegralInRange<int>(0, 200);
            for (int i = 0; i < count; ++i) {
                text += (i > 0 ? "," : "") + std::string("{\"i\":") + std::to_string(i) + ",\"s\":\"x\"}";
            }
            return text + "]}";
        }
        default:
            return in.ConsumeRandomLengthString(256);
    }
}

std::unique_ptr<CountedBody> pick_body(FuzzedDataProvider& in, int& reads) {
    if (in.ConsumeBool()) {
        return std::make_unique<CountedBody>(
            fw::ipc::BodyFormat::raw,
            in.ConsumeBytes<std::uint8_t>(in.ConsumeIntegralInRange<std::size_t>(0, 64)),
            std::vector<fw::ipc::AttachmentEntry>{}, reads);
    }
    const std::string json = pick_json(in);
    std::vector<std::uint8_t> data(json.begin(), json.end());
    std::vector<fw::ipc::AttachmentEntry> attachments;
    const auto count = in.ConsumeIntegralInRange<int>(0, 3);
    for (int i = 0; i < count; ++i) {
        const auto size = in.ConsumeIntegralInRange<std::size_t>(0, 16);
        attachments.push_back(
            {.key = in.PickValueInArray({"bytes", "options", "filename", "x"}), .size = size});
        // Usually the bytes are there; sometimes the sizes claim more than was sent.
        if (in.ConsumeIntegralInRange<int>(0, 7) != 0) {
            auto bytes = in.ConsumeBytes<std::uint8_t>(size);
            bytes.resize(size);
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
    }
    return std::make_unique<CountedBody>(fw::ipc::BodyFormat::json, std::move(data), std::move(attachments),
                                         reads);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    World& w = world();
    w.reached.clear();
    w.later.clear();
    w.behaviour = in.ConsumeIntegral<std::uint8_t>();

    const auto kind = in.PickValueInArray({fw::PageKind::remote, fw::PageKind::local, fw::PageKind::opaque});
    std::string window = in.ConsumeBool() ? std::string("main") : in.ConsumeRandomLengthString(8);
    std::string webview = in.ConsumeBool() ? std::string("main") : in.ConsumeRandomLengthString(8);
    std::string name = pick_name(in);
    std::string url = pick_url(in);
    int reads = 0;
    auto body = pick_body(in, reads);

    auto answers = std::make_shared<std::vector<fw::Answer>>();
    fw::PageCall call{
        .address = fw::ipc::CommandAddress(name),
        .caller = {.window_label = window,
                   .webview_label = webview,
                   .frame_url = url,
                   .is_main_frame = true,
                   .page_kind = kind},
        .body = std::move(body),
        .responder = fw::Responder([answers](fw::Answer answer) { answers->push_back(std::move(answer)); }),
    };
    Shell& shell = the_shell();
    const bool proceeds = Shell::proceeds(call.address.name(), call.caller);
    shell.app->handle().receive(std::move(call));
    (void)shell.dispatcher->run_until([&] { return !answers->empty() || !w.later.empty(); });
    w.later.clear();  // commands that never answered: their answers reject now

    require(answers->size() == 1, "exactly one answer per call");
    require(reads <= (proceeds ? 1 : 0), "a body is fetched at most once, and never for a refused call");
    if (proceeds && reads == 0) {
        const fw::ipc::CommandAddress address(name);
        const auto not_found = [&](const std::string& text) {
            return answers->front() == fw::Answer(std::unexpected(fw::Json(text)));
        };
        require(not_found(fw::command_not_found_text(address.command())) ||
                    (address.is_plugin() && not_found(fw::plugin_not_found_text(address.plugin()))),
                "an allowed call answered without its body read is one to a command that does not exist");
    }
    require(w.reached.empty() || reads == 1, "a handler ran for a call whose body was not read");
    if (!proceeds) {
        require(w.reached.empty(), "a refused call reached a handler");
        require(answers->front() == fw::Answer(std::unexpected(fw::Json(fw::not_allowed_text(name)))),
                "a refused call gets the refusal text");
    }
    if (!w.reached.empty()) {
        require(proceeds, "a handler ran for a call that was not allowed");
        require(name == fw::acl::channel_fetch_command ||
                    fw::acl::Authority(app_permissions::allowed_table()).find(name) != nullptr,
                "a handler ran for a name outside the table");
    }
    return 0;
}
