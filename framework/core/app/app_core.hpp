#pragma once
// The shared state behind every AppHandle. Internal to the framework.

#include <memory>
#include <vector>

#include "framework/core/app/context.hpp"
#include "framework/core/app/events.hpp"
#include "framework/core/app/platform.hpp"
#include "framework/core/app/plugin.hpp"
#include "framework/core/app/services.hpp"
#include "framework/core/app/trace.hpp"
#include "framework/core/ipc/router.hpp"
#include "framework/core/paths/path_resolver.hpp"
#include "framework/core/tasks/task_runtime.hpp"

namespace fw {

struct AppCore {
    AppCore(AppContext context_in, std::unique_ptr<Platform> platform_in, Trace trace_in);

    AppContext context;
    Trace trace;
    std::unique_ptr<Platform> platform;
    PathResolver paths;
    std::vector<Plugin> plugins;
    CommandHandler command_handler;
    std::unique_ptr<ipc::Router> router;  // built once the plugins and the command handler are known
    ServiceRegistry services;
    EventBus events;
    TaskRuntime tasks;         // after everything a task may touch: destroyed (joined) first
    TaskRuntime body_reading;  // one worker that reads granted calls' large bodies, in arrival order
};

}  // namespace fw
