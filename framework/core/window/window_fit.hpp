#pragma once
// The inner size a new window asks for on the screen it opens on: the wanted size where the whole window fits
// the space the display server offers a new window, else each side on its own reduced to what fits, never
// below the window's minimum inner size (a screen smaller than the minimum gets the minimum).

#include <optional>

#include "framework/core/config/app_config.hpp"

namespace fw {

// `bounds`: the largest whole window the display server offers (its work area: the screen without panels and
// docks); `decoration`: what the title bar and the window manager's frame add to the inner size, both sides
// together. Logical pixels throughout.
[[nodiscard]] Size fit_inner_size(Size wanted, std::optional<Size> minimum, Size bounds, Size decoration) noexcept;

}  // namespace fw
