#pragma once
// The shared state behind every AppHandle. Internal to the framework.

#include <memory>
#include <vector>

#include "framework/core/app/call_pipeline.hpp"
#include "framework/core/app/command.hpp"
#include "framework/core/app/context.hpp"
#include "framework/core/app/events.hpp"
#include "framework/core/app/platform.hpp"
#include "framework/core/app/plugin.hpp"
#include "framework/core/app/services.hpp"
#include "framework/core/app/trace.hpp"
#include "framework/core/paths/path_resolver.hpp"
#include "framework/core/tasks/task_runtime.hpp"

namespace fw {

struct AppCore {
    AppCore(AppContext context_in, std::unique_ptr<Platform> platform_in, Trace trace_in);

    // The registered plugin of that name; nullptr when there is none.
    [[nodiscard]] const Plugin* plugin(std::string_view name) const noexcept;

    AppContext context;
    Trace trace;
    std::unique_ptr<Platform> platform;
    PathResolver paths;
    std::vector<Plugin> plugins;
    CommandTable shell_commands;          // the shell's own commands, called by bare name
    std::unique_ptr<CallPipeline> calls;  // built once the plugins and the shell's commands are known
    ServiceRegistry services;
    EventBus events;
    TaskRuntime tasks;         // after everything a task may touch: destroyed (joined) first
    TaskRuntime body_reading;  // one worker that reads granted calls' large bodies, in arrival order
};

}  // namespace fw
