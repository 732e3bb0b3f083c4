#pragma once
// Managed services: one value per type, registered by the platform (its capabilities) and by plugins at
// initialisation, and looked up by type for the life of the application. Asking for a type nobody registered
// is a programming error of the caller and ends the process (fatal_exit).

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "framework/core/app/fatal.hpp"

namespace fw {

class ServiceRegistry {
  public:
    // Registers `service` unless a service of its type is already there; returns whether it did.
    template <class T>
    bool manage(std::shared_ptr<T> service) {
        const std::scoped_lock lock(mutex_);
        return services_.try_emplace(std::type_index(typeid(T)), std::move(service)).second;
    }

    template <class T>
    [[nodiscard]] std::shared_ptr<T> try_get() const {
        const std::scoped_lock lock(mutex_);
        const auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
    }

    template <class T>
    [[nodiscard]] T& get() const {
        auto service = try_get<T>();
        if (!service) {
            fatal_exit(
                fmt::format("state not managed for type {}; register it with a plugin or manage() first",
                            typeid(T).name()));
        }
        return *service;  // the registry keeps it alive until clear()
    }

    // Drops every service; used when the application ends so services holding handles release them.
    void clear() {
        std::unordered_map<std::type_index, std::shared_ptr<void>> dropped;
        {
            const std::scoped_lock lock(mutex_);
            dropped.swap(services_);
        }
    }

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
};

}  // namespace fw
