#include "framework/core/window/window_fit.hpp"

#include <algorithm>
#include <cstdint>

namespace fw {
namespace {

// One side: what is left of `bound` beside `decoration` (no overflow for an unbounded side), within
// [least, wanted].
int fit_side(int wanted, int least, int bound, int decoration) noexcept {
    const std::int64_t room = static_cast<std::int64_t>(bound) - std::max(decoration, 0);
    const std::int64_t side = std::min<std::int64_t>(wanted, room);
    return static_cast<int>(std::max<std::int64_t>(side, least));
}

}  // namespace

Size fit_inner_size(Size wanted, std::optional<Size> minimum, Size bounds, Size decoration) noexcept {
    const Size least = minimum.value_or(Size{.width = 1, .height = 1});
    return Size{.width = fit_side(wanted.width, least.width, bounds.width, decoration.width),
                .height = fit_side(wanted.height, least.height, bounds.height, decoration.height)};
}

}  // namespace fw
