#include "framework/linux/main_dispatcher.hpp"

#include <glib.h>

namespace fw::gtk {
namespace {

gboolean run_job(gpointer data) noexcept {
    (*static_cast<Job*>(data))();
    return G_SOURCE_REMOVE;
}

void free_job(gpointer data) noexcept {
    delete static_cast<Job*>(data);
}

}  // namespace

void GLibMainDispatcher::dispatch(Job job) {
    // An idle source rather than g_main_context_invoke, which would run the job inline when called on
    // the main thread; callers rely on it running later.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, run_job, new Job(std::move(job)), free_job);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

}  // namespace fw::gtk
