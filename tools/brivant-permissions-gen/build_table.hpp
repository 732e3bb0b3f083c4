#pragma once
// Resolving references and turning the grants into the allowed table: command name → entries.

#include <expected>
#include <map>
#include <string>
#include <vector>

#include "tools/brivant-permissions-gen/model.hpp"

namespace permissions_gen {

struct PatternModel {
    std::string text;
    std::string scheme;
    std::string host;
    std::string port;
    std::string path;
    std::string query;
    std::string fragment;
};

struct EntryModel {
    bool remote = false;
    std::size_t pattern = 0;  // index into TableModel::patterns when remote
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    friend bool operator==(const EntryModel&, const EntryModel&) = default;
};

struct TableModel {
    std::vector<PatternModel> patterns;
    std::map<std::string, std::vector<EntryModel>> commands;  // std::map keeps the names in byte order
    std::vector<std::string> catalogue_commands;              // every command any catalogue defines, sorted
};

// The product origin must be a bare origin ("https://host[:port]") in the form the URL parser serialises it,
// so the patterns built from it say exactly what the build setting says.
[[nodiscard]] std::expected<void, std::string> check_product_origin(const std::string& origin);

// Splits a grant's URL pattern into its components with the URL parser; fails if it does not parse.
[[nodiscard]] std::expected<PatternModel, std::string> parse_pattern(const std::string& text);

[[nodiscard]] std::expected<TableModel, std::string> build_table(const std::vector<Catalogue>& catalogues,
                                                                 const std::vector<Grant>& grants);

}  // namespace permissions_gen
