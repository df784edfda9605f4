#pragma once

#include "platform/core/Object.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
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

class Task;

// The scheduler's record of one started task chain (the started task and the tasks it awaits).
struct TaskState {
    std::uint64_t id = 0;
    Ref<Component> owner;
    std::coroutine_handle<> root; // the started task's frame, owned by the scheduler
    std::coroutine_handle<> leaf; // the innermost suspended task, resumed when the wait is over
    WaitKind wait = WaitKind::None;
    int frame = 0;     // frame in which the wait began; a wait never ends in that same frame
    double until = 0;  // scaled time for Seconds
    std::function<bool()> predicate;
    std::shared_ptr<const AsyncOperation> operation;
    bool running = false;
    bool finished = false;
    bool stopped = false;
};

// A resumable routine written as a C++20 coroutine. A task does nothing until started on a
// component (Component::StartCoroutine) or awaited by another task, which then runs it to its end.
class [[nodiscard]] Task {
public:
    struct promise_type {
        TaskState* state = nullptr;
        std::coroutine_handle<> continuation;

        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<>
            await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }
    // Hands the frame to a new owner (the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a task runs it at once, inside the awaiting chain, until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }
    Awaiter operator co_await() & noexcept { return Awaiter{handle_}; }

private:
    Handle handle_;
};

// Suspends the chain with the given wait; the scheduler resumes it once the wait is over.
void suspendTask(Task::Handle h, WaitKind kind);

struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { suspendTask(h, WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

struct WaitForEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h) const { suspendTask(h, WaitKind::EndOfFrame); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Task::Handle h) const;
    void await_resume() const noexcept {}
};

// co_await on an operation waits until it is done (checked once per frame).
struct WaitForOperation {
    std::shared_ptr<const AsyncOperation> operation;
    bool await_ready() const { return !operation || operation->isDone(); }
    void await_suspend(Task::Handle h) const;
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
