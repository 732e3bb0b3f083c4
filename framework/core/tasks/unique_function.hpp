#pragma once
// A move-only callable wrapper: what std::move_only_function gives, for the standard libraries that do not
// have it yet (libc++ 16). Holds any callable that can be moved, including ones that own move-only values
// (a responder, a unique_ptr); std::function would demand a copyable one.

#include <memory>
#include <type_traits>
#include <utility>

namespace fw {

template <class Signature>
class UniqueFunction;

template <class R, class... Args>
class UniqueFunction<R(Args...)> {
  public:
    UniqueFunction() noexcept = default;
    UniqueFunction(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor): like the standard one

    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, UniqueFunction> && std::is_invocable_r_v<R, F&, Args...>)
    UniqueFunction(F&& callable)  // NOLINT(google-explicit-constructor): lambdas convert implicitly
        : callable_(std::make_unique<Holder<std::decay_t<F>>>(std::forward<F>(callable))) {}

    UniqueFunction(UniqueFunction&&) noexcept = default;
    UniqueFunction& operator=(UniqueFunction&&) noexcept = default;
    UniqueFunction(const UniqueFunction&) = delete;
    UniqueFunction& operator=(const UniqueFunction&) = delete;
    ~UniqueFunction() = default;

    R operator()(Args... args) { return callable_->call(std::forward<Args>(args)...); }
    explicit operator bool() const noexcept { return callable_ != nullptr; }

  private:
    struct Callable {
        Callable() = default;
        Callable(const Callable&) = delete;
        Callable& operator=(const Callable&) = delete;
        virtual ~Callable() = default;
        virtual R call(Args... args) = 0;
    };
    template <class F>
    struct Holder final : Callable {
        template <class G>
        explicit Holder(G&& callable) : function(std::forward<G>(callable)) {}
        R call(Args... args) override { return function(std::forward<Args>(args)...); }
        F function;
    };

    std::unique_ptr<Callable> callable_;
};

// One piece of work, run once: on a worker of the task runtime or on the main thread.
using Job = UniqueFunction<void()>;

}  // namespace fw
