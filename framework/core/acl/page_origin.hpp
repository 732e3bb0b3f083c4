#pragma once
// Where the calling page comes from. The frame URL is the one the engine reports for the calling frame (the
// bridge endpoint never takes it from the page); page_kind_of is the one rule that turns it into a kind, and
// the judge takes the kind as input.

#include <cstdint>
#include <string_view>

#include "framework/core/assets/asset_address.hpp"

namespace fw {

class Url;

enum class PageKind : std::uint8_t {
    remote,  // judged by the frame's own URL against the remote grant patterns
    local,   // the shell's own pages; matches the local grants only
    opaque,  // a frame with an opaque origin (sandboxed iframe, data: URL, ...): no grant ever matches
};

// A frame the web process could not vouch for arrives with no URL and is opaque; one at the shell's asset
// address is local; any other is remote, judged by its URL.
[[nodiscard]] constexpr PageKind page_kind_of(std::string_view frame_url) noexcept {
    return frame_url.empty()         ? PageKind::opaque
           : is_asset_url(frame_url) ? PageKind::local
                                     : PageKind::remote;
}

struct PageOrigin {
    PageKind kind = PageKind::opaque;
    const Url* url = nullptr;  // the frame's current URL; required for remote pages, ignored otherwise
};

}  // namespace fw
