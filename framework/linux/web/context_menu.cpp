/*
 * Rewrites a webview's proposed context menu so that it offers what this application can do.
 * keep_working_items asks fate_of about each item, judging by its stock action and the addresses
 * under the pointer, collects the kept and replaced items in order, tidies the separators and
 * refills the menu. Replacements all trigger the caller's one action, each with its own address as
 * the parameter. describe_items turns a menu into a line of text.
 */
#include "framework/linux/web/context_menu.hpp"

#include <optional>
#include <string_view>
#include <vector>

#include "framework/core/plugins/opener.hpp"
#include "framework/core/url/url.hpp"
#include "framework/linux/gobject_ptr.hpp"

namespace fw::gtk {
namespace {

#ifdef NDEBUG
constexpr bool debug_build = false;
#else
constexpr bool debug_build = true;
#endif

// Null, empty and unparsable addresses all become nullopt, so the rules below treat them as no
// address at all.
std::optional<Url> url_of(const char* text) {
    if (text == nullptr || *text == '\0') {
        return std::nullopt;
    }
    auto url = parse_url(text);
    return url ? std::optional<Url>(std::move(*url)) : std::nullopt;
}

bool is_web(const Url& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

// What the webview's own download can fetch.
bool downloadable(const std::optional<Url>& url) {
    return url && (is_web(*url) || url->scheme() == "data" || url->scheme() == "blob");
}

// A click the user chose, so the new-window rule's gesture is there.
bool opens_externally(const std::optional<Url>& url) {
    return url && plugins::opens_externally(*url, true);
}

struct Replacement {
    std::string label;
    std::string url;
};

// What becomes of one proposed item: kept as it is, replaced by an item of ours, or dropped.
struct Fate {
    bool keep = true;
    std::optional<Replacement> replacement;
};

Fate drop() {
    return Fate{.keep = false, .replacement = std::nullopt};
}

Fate open_in_browser(const std::optional<Url>& url, const char* web_label) {
    // This also covers a missing address, so url can be dereferenced further down.
    if (!opens_externally(url)) {
        return drop();
    }
    // A mail or phone link opens the program that handles it; "Open Link" names that plainly.
    const char* label = is_web(*url) ? web_label : "Open Link";
    return Fate{.keep = false, .replacement = Replacement{label, std::string(url->href())}};
}

// The hit test gives null for whatever is not under the pointer. An image inside a link fills both
// link and image, and each action looks only at the address it concerns.
Fate fate_of(WebKitContextMenuAction action, WebKitHitTestResult* hit) {
    const auto link = url_of(webkit_hit_test_result_get_link_uri(hit));
    const auto image = url_of(webkit_hit_test_result_get_image_uri(hit));
    const auto media = url_of(webkit_hit_test_result_get_media_uri(hit));
    switch (action) {
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
            // Only a web page can be shown in this window; a mail or phone link goes out (below).
            return link && is_web(*link) ? Fate{} : drop();
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
            return open_in_browser(link, "Open Link in Browser");
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
            // The web test comes first because open_in_browser alone would also pass other schemes
            // that open externally, and would then label them "Open Link". The video and audio
            // cases do the same.
            return image && is_web(*image) ? open_in_browser(image, "Open Image in Browser") : drop();
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
            return media && is_web(*media) ? open_in_browser(media, "Open Video in Browser") : drop();
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
            return media && is_web(*media) ? open_in_browser(media, "Open Audio in Browser") : drop();
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
            return drop();  // the frame's address is not told, and no window would take it
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
            return downloadable(link) ? Fate{} : drop();
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
            return downloadable(image) ? Fate{} : drop();
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
            return downloadable(media) ? Fate{} : drop();
        case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
            return debug_build ? Fate{} : drop();
        default:
            // Separators, editing commands and items that are not stock ones end up here and stay.
            return Fate{};
    }
}

bool is_separator(WebKitContextMenuItem* item) {
    return webkit_context_menu_item_is_separator(item) != FALSE;
}

// No separator at either end or beside another, once items have gone.
void tidy_separators(std::vector<GObjectPtr<WebKitContextMenuItem>>& items) {
    std::vector<GObjectPtr<WebKitContextMenuItem>> tidy;
    for (auto& item : items) {
        // Skips a separator that would come first or follow another. With "-" for a separator, "-
        // A - - B -" becomes "A - B -" in this loop, and the check after it removes the last one.
        // One pop is enough, as two separators never stand together in tidy.
        if (is_separator(item.get()) && (tidy.empty() || is_separator(tidy.back().get()))) {
            continue;
        }
        tidy.push_back(std::move(item));
    }
    if (!tidy.empty() && is_separator(tidy.back().get())) {
        tidy.pop_back();
    }
    items = std::move(tidy);
}

}  // namespace

// The action has to accept a string parameter, since each replacement passes its address that way.
void keep_working_items(WebKitContextMenu* menu, WebKitHitTestResult* hit, GAction* open_externally) {
    std::vector<GObjectPtr<WebKitContextMenuItem>> items;
    for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(node->data);
        const Fate fate = fate_of(webkit_context_menu_item_get_stock_action(item), hit);
        if (fate.keep) {
            // Takes a reference of our own, so the item survives remove_all and can be appended
            // again.
            items.push_back(GObjectPtr<WebKitContextMenuItem>::ref(item));
        } else if (fate.replacement) {
            // A new menu item starts with a floating reference; ref_sink turns it into one this
            // list owns. The new string variant is floating too and is taken over by the item.
            items.push_back(
                GObjectPtr<WebKitContextMenuItem>::ref_sink(webkit_context_menu_item_new_from_gaction(
                    open_externally, fate.replacement->label.c_str(),
                    g_variant_new_string(fate.replacement->url.c_str()))));
        }
    }
    tidy_separators(items);
    // Emptying waits until the walk is over, because removing items earlier would free the list
    // nodes being followed.
    webkit_context_menu_remove_all(menu);
    for (const auto& item : items) {
        webkit_context_menu_append(menu, item.get());
    }
}

std::string describe_items(WebKitContextMenu* menu) {
    // The enum class must stay referenced while its values are looked up; the unref at the end
    // matches this.
    GEnumClass* actions = G_ENUM_CLASS(g_type_class_ref(WEBKIT_TYPE_CONTEXT_MENU_ACTION));
    std::string listed;
    for (GList* node = webkit_context_menu_get_items(menu); node != nullptr; node = node->next) {
        auto* item = static_cast<WebKitContextMenuItem*>(node->data);
        const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
        std::string name;
        // Separators are tested first, as they have no action worth naming. A menu of Open Link, a
        // separator and Copy reads "open-link,separator,copy".
        if (is_separator(item)) {
            name = "separator";
        } else if (action == WEBKIT_CONTEXT_MENU_ACTION_CUSTOM) {
            GAction* own = webkit_context_menu_item_get_gaction(item);
            // A replacement item shows the name of its action, not its label, so all replacements
            // read alike here.
            name = own != nullptr ? g_action_get_name(own) : "custom";
        } else if (const GEnumValue* value = g_enum_get_value(actions, action); value != nullptr) {
            name = value->value_nick;
        }
        listed += (listed.empty() ? "" : ",") + name;
    }
    g_type_class_unref(actions);
    return listed;
}

}  // namespace fw::gtk
