#pragma once
// Reading a call's JSON arguments: time and memory linear in the text, nesting limited without re-scanning,
// unpaired surrogate escapes read as U+FFFD. The text is the reader's to change (escapes are rewritten in
// place, see lone_surrogates.hpp).

#include <cstddef>
#include <expected>
#include <span>
#include <string>

#include "framework/core/ipc/page_call.hpp"

namespace fw::ipc {

// Containers (objects and arrays) may nest this deep; nothing the page API sends comes near it, and it keeps
// hostile input from exhausting the stack of anything that walks the value later.
inline constexpr std::size_t max_argument_depth = 256;

// The value may take this many times its text's size in memory, plus `argument_memory_allowance`: enough for
// any real call (a plain array of byte values takes under five times its text), while a body of tiny objects,
// whose value would take fifteen times its text and more, cannot make the shell exhaust its memory.
inline constexpr std::size_t argument_memory_factor = 8;
inline constexpr std::size_t argument_memory_allowance = 64U << 20;

// The value, or the reason it cannot be read: the JSON reader's own text for text that is not JSON, a fixed
// text for nesting past the limit or a value past its memory budget.
[[nodiscard]] std::expected<Json, std::string> read_json_arguments(std::span<char> text);

[[nodiscard]] std::string too_deep_text();
[[nodiscard]] std::string too_large_text();

}  // namespace fw::ipc
