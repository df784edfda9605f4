#pragma once

// Tasks (C++20 coroutines started on a component), what they can wait on, and tasks that return
// a value. Game and kit code include it; the scheduler lives in Tasks.cpp.

#include "platform/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform {

class Component;

// Anything a task can wait on that finishes by itself (scene loads, web requests).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool isDone() const = 0;
    virtual float progress() const { return isDone() ? 1.f : 0.f; }
};

enum class WaitKind : std::uint8_t { None, NextFrame, EndOfFrame, Seconds, Until, Operation };

// The scheduler's record of one started task chain (the started task and the tasks it awaits).
struct TaskState {
    std::uint64_t id = 0;
    Ref<Component> owner;
    std::coroutine_handle<> root; // the started task's frame, owned by the scheduler
    std::coroutine_handle<> leaf; // the innermost suspended task, resumed when the wait is over
    WaitKind wait = WaitKind::None;
    int frame = 0;    // frame in which the wait began; a wait never ends in that same frame
    double until = 0; // scaled time for Seconds
    std::function<bool()> predicate;
    std::shared_ptr<const AsyncOperation> operation;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// What every task's promise holds, whatever the task returns: the chain it runs in and the task
// awaiting it.
struct TaskPromiseBase {
    TaskState* state = nullptr;
    std::coroutine_handle<> continuation; // the awaiting task, resumed when this one ends

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            return afterEnd(h.promise());
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    // An exception escaping a task is logged and ends the whole chain: the awaiting tasks are
    // not resumed.
    void unhandled_exception();

private:
    static std::coroutine_handle<> afterEnd(TaskPromiseBase& p) noexcept;
};

template <class T> class BasicTask;

namespace detail {
template <class T> struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    BasicTask<T> get_return_object();
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
};
template <> struct TaskPromise<void> : TaskPromiseBase {
    BasicTask<void> get_return_object();
    void return_void() {}
};
} // namespace detail

// A resumable routine written as a C++20 coroutine. A task does nothing until started on a
// component (Component::StartCoroutine, Task only) or awaited by another task, which then runs it
// to its end and receives what it co_returns: `int n = co_await countFiles();` in a task, with
// `TaskOf<int> countFiles()`. A chain that is stopped or throws never resumes the awaiting
// tasks, so an awaited value is always there. Awaiting an empty task resumes at once (a TaskOf
// then throws std::logic_error into the awaiting task, which ends its chain with the error logged).
template <class T> class [[nodiscard]] BasicTask {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    BasicTask() = default;
    explicit BasicTask(Handle h) : handle_(h) {}
    BasicTask(BasicTask&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    BasicTask& operator=(BasicTask&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    BasicTask(const BasicTask&) = delete;
    BasicTask& operator=(const BasicTask&) = delete;
    ~BasicTask() {
        if (handle_) handle_.destroy();
    }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }
    // Hands the frame to a new owner (the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a task runs it at once, inside the awaiting chain, until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            child.promise().state = parent.promise().state;
            child.promise().continuation = parent;
            return child;
        }
        T await_resume() const {
            if constexpr (!std::is_void_v<T>) {
                if (!child || !child.promise().value)
                    throw std::logic_error("awaited a task that has no result");
                return std::move(*child.promise().value);
            }
        }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }

private:
    Handle handle_;
};

// A task that returns nothing: the kind a component starts.
using Task = BasicTask<void>;
// A task that co_returns a T to the task awaiting it.
template <class T> using TaskOf = BasicTask<T>;

namespace detail {
template <class T> BasicTask<T> TaskPromise<T>::get_return_object() {
    return BasicTask<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}
inline BasicTask<void> TaskPromise<void>::get_return_object() {
    return BasicTask<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}
} // namespace detail

// Suspends the chain with the given wait (Seconds: `seconds` of scaled time from now); the
// scheduler resumes it once the wait is over. Null, logged, when the task was never started on a
// component: it will not resume.
TaskState* suspendTask(TaskPromiseBase& promise, std::coroutine_handle<> h, WaitKind kind,
                       double seconds = 0);

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        suspendTask(h.promise(), h, WaitKind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        suspendTask(h.promise(), h, WaitKind::NextFrame);
    }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        suspendTask(h.promise(), h, WaitKind::EndOfFrame);
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        if (TaskState* s = suspendTask(h.promise(), h, WaitKind::Until)) s->predicate = predicate;
    }
    void await_resume() const noexcept {}
};

// co_await on an operation waits until it is done (checked once per frame).
struct WaitForOperation {
    std::shared_ptr<const AsyncOperation> operation;
    bool await_ready() const { return !operation || operation->isDone(); }
    template <class P> void await_suspend(std::coroutine_handle<P> h) const {
        if (TaskState* s = suspendTask(h.promise(), h, WaitKind::Operation))
            s->operation = operation;
    }
    void await_resume() const noexcept {}
};
template <class Op>
requires std::is_base_of_v<AsyncOperation, Op>
    WaitForOperation operator co_await(const std::shared_ptr<Op>& op) {
    return WaitForOperation{op};
}

// The id of a started task, to stop just that one.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

} // namespace platform
