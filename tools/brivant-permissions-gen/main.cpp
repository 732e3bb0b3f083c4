// brivant-permissions-gen: reads the permission files, resolves every reference, checks every grant pattern
// with the URL parser and writes the allowed table as a C++ header. Any problem stops the build with a
// message.
//
//   brivant-permissions-gen --product-origin ORIGIN --shell shell.json --grants grants.json --namespace NS
//                   --output table.hpp CATALOGUE.json...

#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/brivant-permissions-gen/build_table.hpp"
#include "tools/brivant-permissions-gen/emit_table.hpp"
#include "tools/brivant-permissions-gen/read_files.hpp"

namespace {

struct Options {
    std::string product_origin;
    std::string shell;
    std::string grants;
    std::string name_space;
    std::string output;
    std::vector<std::string> catalogues;
};

// Returns false for an unknown option, a missing value or an empty required setting. Catalogue
// paths may be absent, and a repeated option keeps its last value.
[[nodiscard]] bool parse_options(int argc, char** argv, Options& options) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Advances the loop's own index past the value. With "--shell a.json b.json", index 0
        // takes "a.json" and moves to 1, and the loop then goes on to 2, where "b.json" is read as
        // a catalogue. The value is taken as it stands, even if it begins with "--".
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                return false;
            }
            into = args[++i];
            return true;
        };
        const std::string_view arg = args[i];
        // The "--" test must follow the known names, so that a mistyped option fails instead of
        // being read as a catalogue path.
        const bool ok = arg == "--product-origin" ? value(options.product_origin)
                        : arg == "--shell"        ? value(options.shell)
                        : arg == "--grants"       ? value(options.grants)
                        : arg == "--namespace"    ? value(options.name_space)
                        : arg == "--output"       ? value(options.output)
                        : arg.starts_with("--")   ? false
                                                  : (options.catalogues.emplace_back(arg), true);
        if (!ok) {
            return false;
        }
    }
    return !options.product_origin.empty() && !options.shell.empty() && !options.grants.empty() &&
           !options.name_space.empty() && !options.output.empty();
}

[[nodiscard]] int fail(const std::string& message) {
    fmt::print(stderr, "brivant-permissions-gen: error: {}\n", message);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace permissions_gen;
    Options options;
    if (!parse_options(argc, argv, options)) {
        return fail(
            "usage: brivant-permissions-gen --product-origin ORIGIN --shell FILE --grants FILE --namespace "
            "NS "
            "--output FILE CATALOGUE...");
    }
    // Checked before any file is read, since read_grants is given this origin later on.
    if (auto ok = check_product_origin(options.product_origin); !ok) {
        return fail(ok.error());
    }
    std::vector<Catalogue> catalogues;
    auto shell = read_shell_catalogue(options.shell);
    if (!shell) {
        return fail(shell.error());
    }
    // Shell and other catalogues share one list, so name clashes between them are found too;
    // build_table finds the shell's by name, not by position.
    catalogues.push_back(std::move(*shell));
    for (const std::string& path : options.catalogues) {
        auto catalogue = read_catalogue(path);
        if (!catalogue) {
            return fail(catalogue.error());
        }
        catalogues.push_back(std::move(*catalogue));
    }
    auto grants = read_grants(options.grants, options.product_origin);
    if (!grants) {
        return fail(grants.error());
    }
    auto table = build_table(catalogues, *grants);
    if (!table) {
        // Errors from build_table mostly name a grant but not its file, so the path is added here.
        return fail(fmt::format("{}: {}", options.grants, table.error()));
    }
    // The whole text is made before the output is opened, because opening truncates it: an error
    // up to this point leaves an earlier header untouched. Binary mode keeps line endings the same
    // on every platform.
    const std::string text = emit_table(*table, options.name_space);
    std::ofstream out(options.output, std::ios::binary | std::ios::trunc);
    out << text;
    // Also catches a failed open, since writing to an unopened stream leaves it in an error state.
    if (!out) {
        return fail(fmt::format("cannot write {}", options.output));
    }
    return 0;
}
