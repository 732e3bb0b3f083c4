#pragma once
// Serves the built-in assets under the asset scheme, registered as a secure scheme so local pages are
// secure contexts. Every path answers with an asset (the placeholder page for any unknown path).

#include <webkit/webkit.h>

#include "framework/core/app/app_handle.hpp"

namespace fw::gtk {

void register_asset_scheme(WebKitWebContext* context, const AppHandle& app);

}  // namespace fw::gtk
