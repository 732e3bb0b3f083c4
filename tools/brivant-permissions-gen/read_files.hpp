#pragma once
// Reading the permission files into the model, with strict checks: unknown keys, wrong types and duplicate
// identifiers are errors, so a typo in the data cannot silently widen or narrow a grant.

#include <expected>
#include <string>
#include <vector>

#include "tools/brivant-permissions-gen/model.hpp"

namespace permissions_gen {

[[nodiscard]] std::expected<Catalogue, std::string> read_catalogue(const std::string& path);
[[nodiscard]] std::expected<Catalogue, std::string> read_shell_catalogue(const std::string& path);

// `{product_origin}` in a remote pattern is replaced by `product_origin`.
[[nodiscard]] std::expected<std::vector<Grant>, std::string> read_grants(const std::string& path,
                                                                         const std::string& product_origin);

}  // namespace permissions_gen
