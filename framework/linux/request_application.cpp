/*
 * Subclasses GtkApplication so that a request's activation token can be read while its signals
 * run. GApplication calls before_emit ahead of a request's signal and after_emit behind it; the
 * first stores a copy of the token in the instance and the second frees it.
 * request_activation_token therefore has something to return only between the two.
 */
#include "framework/linux/request_application.hpp"

namespace {

struct FwRequestApplication {
    GtkApplication parent_instance;
    gchar* activation_token;  // owned; null outside a request
};

struct FwRequestApplicationClass {
    GtkApplicationClass parent_class;
};

// NOLINTNEXTLINE: GObject's type boilerplate
G_DEFINE_TYPE(FwRequestApplication, fw_request_application, GTK_TYPE_APPLICATION)

FwRequestApplication* as_request_application(gpointer object) {
    return G_TYPE_CHECK_INSTANCE_CAST(object, fw_request_application_get_type(), FwRequestApplication);
}

// The keys GApplication's platform data uses for the token: "activation-token" (xdg-activation, Wayland) and
// "desktop-startup-id" (startup notification, X11); senders usually give both.
void fw_request_application_before_emit(GApplication* application, GVariant* platform_data) {
    G_APPLICATION_CLASS(fw_request_application_parent_class)->before_emit(application, platform_data);
    const gchar* token = nullptr;
    // "&s" lends a pointer into platform_data, so the token is duplicated below to outlive it. The
    // second key is tried only if the first is missing or not a string; with neither, token stays
    // null and g_strdup(nullptr) stores null.
    if (g_variant_lookup(platform_data, "activation-token", "&s", &token) == FALSE) {
        (void)g_variant_lookup(platform_data, "desktop-startup-id", "&s", &token);
    }
    FwRequestApplication* self = as_request_application(application);
    // Frees a token still held from an earlier emission before it is overwritten.
    g_free(self->activation_token);
    self->activation_token = g_strdup(token);
}

void fw_request_application_after_emit(GApplication* application, GVariant* platform_data) {
    FwRequestApplication* self = as_request_application(application);
    g_clear_pointer(&self->activation_token, g_free);
    G_APPLICATION_CLASS(fw_request_application_parent_class)->after_emit(application, platform_data);
}

void fw_request_application_finalize(GObject* object) {
    // The token goes first, since the parent's finalize ends the instance that holds it.
    g_free(as_request_application(object)->activation_token);
    G_OBJECT_CLASS(fw_request_application_parent_class)->finalize(object);
}

void fw_request_application_class_init(FwRequestApplicationClass* klass) {
    G_APPLICATION_CLASS(klass)->before_emit = fw_request_application_before_emit;
    G_APPLICATION_CLASS(klass)->after_emit = fw_request_application_after_emit;
    G_OBJECT_CLASS(klass)->finalize = fw_request_application_finalize;
}

void fw_request_application_init(FwRequestApplication* self) {
    self->activation_token = nullptr;
}

}  // namespace

namespace fw::gtk {

GtkApplication* request_application_new(const char* application_id, GApplicationFlags flags) {
    return GTK_APPLICATION(g_object_new(fw_request_application_get_type(), "application-id", application_id,
                                        "flags", flags, nullptr));
}

std::string request_activation_token(GtkApplication* application) {
    const gchar* token = as_request_application(application)->activation_token;
    // Returns a copy, which stays valid after after_emit has freed the stored token.
    return token != nullptr ? std::string(token) : std::string();
}

}  // namespace fw::gtk
