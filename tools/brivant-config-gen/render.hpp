#pragma once
// Writes the checked configuration as C++: a routine that rebuilds the ConfigSource, and a header
// with the product origin's constants.

#include <string>

#include "config_check.hpp"
#include "tools/codegen/cpp_literal.hpp"

namespace config_gen {

using codegen::cpp_literal;

[[nodiscard]] std::string render_source(const fw::ConfigSource& config, std::string_view header_name);
[[nodiscard]] std::string render_header(const ProductOrigin& origin);

}  // namespace config_gen
