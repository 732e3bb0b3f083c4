#pragma once
// The page API's TypeScript declarations say, for each function, which pages may call it under the shipped
// permission set. Each function of the BrivantDesktop interface carries a doc comment with
//   @command <full command name>[, <full command name>...]   the commands the function sends
//   @callableFrom <pages>                                    what the allowed table grants all of them to
// where <pages> is "product page, shell pages", "product page", "shell pages" or "none" (a remote grant is a
// product page, a local grant the shell's own pages). A function that sends whatever name it is given has
// no @command and says "@callableFrom per command".

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/acl/allowed_table.hpp"

namespace command_check {

// The pages `commands` are all granted to, in the words of @callableFrom.
[[nodiscard]] std::string callable_from(const fw::acl::AllowedTable& allowed,
                                        std::span<const std::string> commands);

// One line per function whose annotation is missing, malformed or not what the table grants; empty when all
// hold. `where` names the file in the messages.
[[nodiscard]] std::vector<std::string> check_page_api_callers(std::string_view declarations,
                                                              std::string_view where,
                                                              const fw::acl::AllowedTable& allowed);

}  // namespace command_check
