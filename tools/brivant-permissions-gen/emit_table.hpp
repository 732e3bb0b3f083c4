#pragma once
// Writes the allowed table as C++ constexpr data for the permission authority.

#include <string>

#include "tools/brivant-permissions-gen/build_table.hpp"

namespace permissions_gen {

[[nodiscard]] std::string emit_table(const TableModel& table, const std::string& name_space);

}  // namespace permissions_gen
