// brivant-config-gen: checks the application's configuration at build time and writes it as C++.
//   brivant-config-gen --config FILE --product-origin URL --out-source F.cpp --out-header F.hpp
//                      [--page-in dist/index.html --page-out F.html]
// With --page-in, the placeholder page's "${product_origin}" is replaced by the checked origin.
// Any problem fails with a message naming the file and the key, and writes nothing.

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "config_check.hpp"
#include "render.hpp"

namespace {

int fail(std::string_view message) {
    fmt::print(stderr, "brivant-config-gen: error: {}\n", message);
    return 1;
}

std::optional<std::string> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool write_file(const std::string& path, const std::string& text) {
    // Write beside the target, then rename, so a failed build never leaves half a file behind.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string, std::less<>> args;
    for (int i = 1; i + 1 < argc; i += 2) {
        args[argv[i]] = argv[i + 1];
    }
    const auto arg = [&](std::string_view key) -> std::string {
        const auto it = args.find(key);
        return it == args.end() ? std::string() : it->second;
    };
    const std::string config_path = arg("--config");
    if (config_path.empty() || arg("--product-origin").empty() || arg("--out-source").empty() ||
        arg("--out-header").empty() || (argc - 1) % 2 != 0) {
        return fail(
            "usage: brivant-config-gen --config FILE --product-origin URL --out-source F.cpp --out-header "
            "F.hpp "
            "[--page-in FILE --page-out FILE]");
    }
    auto origin = config_gen::check_product_origin(arg("--product-origin"));
    if (!origin) {
        return fail(fmt::format("BRIVANT_PRODUCT_ORIGIN: {}", origin.error()));
    }
    const auto text = read_file(config_path);
    if (!text) {
        return fail(fmt::format("cannot read {}", config_path));
    }
    auto config = config_gen::check_config(*text, *origin);
    if (!config) {
        return fail(fmt::format("{}: {}", config_path, config.error()));
    }

    std::string page;
    if (!arg("--page-in").empty()) {
        auto page_text = read_file(arg("--page-in"));
        if (!page_text) {
            return fail(fmt::format("cannot read {}", arg("--page-in")));
        }
        const auto at = page_text->find(config_gen::origin_marker);
        if (at == std::string::npos ||
            page_text->find(config_gen::origin_marker, at + 1) != std::string::npos) {
            return fail(fmt::format("{}: must hold {} exactly once (the redirect target)", arg("--page-in"),
                                    config_gen::origin_marker));
        }
        page = page_text->replace(at, config_gen::origin_marker.size(), origin->origin);
    }

    const std::string header_name = std::filesystem::path(arg("--out-header")).filename().string();
    if (!write_file(arg("--out-header"), config_gen::render_header(*origin)) ||
        !write_file(arg("--out-source"), config_gen::render_source(*config, header_name))) {
        return fail("cannot write the generated files");
    }
    if (!arg("--page-out").empty() && !write_file(arg("--page-out"), page)) {
        return fail(fmt::format("cannot write {}", arg("--page-out")));
    }
    return 0;
}
