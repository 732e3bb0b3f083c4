#pragma once
// Where the calling page comes from, as the transport determined it from the engine's view of the calling
// frame. Only the transport can tell a local page (one at the shell's asset address) from a remote one, so
// the judge takes the decision as input instead of guessing from the URL text.

#include <cstdint>

namespace fw {

class Url;

enum class PageKind : std::uint8_t {
    remote,  // judged by the frame's own URL against the remote grant patterns
    local,   // the shell's own pages; matches the local grants only
    opaque,  // a frame with an opaque origin (sandboxed iframe, data: URL, ...): no grant ever matches
};

struct PageOrigin {
    PageKind kind = PageKind::opaque;
    const Url* url = nullptr;  // the frame's current URL; required for remote pages, ignored otherwise
};

}  // namespace fw
