/*
 * Runs coroutines and delayed method calls for components. A started task runs at once to its
 * first wait, suspendTask() notes in its TaskState what it waits for, and runTasks() resumes it
 * once that wait is over. Stopping a task frees its coroutine frame but leaves its entry in the
 * list; dropFinishedTasks() erases entries, so it must not run while a loop over the list is in
 * progress.
 */
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"

#include <algorithm>

namespace platform {

using In = Engine::Internal;

// ----- the coroutine type -----

std::coroutine_handle<> TaskPromiseBase::afterEnd(TaskPromiseBase& p) noexcept {
    // An awaited task hands control back to the one awaiting it, while the outermost has no
    // continuation and marks the state finished. After an exception the state is already stopped,
    // so the awaiting task is not resumed and resume() ends the whole task.
    if (p.continuation && !(p.state && p.state->stopped)) return p.continuation;
    if (p.state && !p.continuation) p.state->finished = true;
    return std::noop_coroutine();
}

void TaskPromiseBase::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        logError(std::string("Exception in task: ") + e.what());
    } catch (...) {
        logError("Exception in task");
    }
    if (state) state->stopped = true;
}

TaskState* suspendTask(TaskPromiseBase& promise, std::coroutine_handle<> h, WaitKind kind,
                       double seconds) {
    TaskState* s = promise.state;
    if (!s) {
        logError("A task waited without being started on a component; it will never resume.");
        return nullptr;
    }
    // The leaf is the innermost suspended coroutine, so resuming the root instead would be wrong.
    // The frame number keeps runTasks(false) from resuming the task in the frame its wait began.
    s->leaf = h;
    s->wait = kind;
    s->frame = engine().time().frameCount;
    // A wait of 1.5 seconds begun at scaled time 10 is due once the time reaches 11.5.
    if (kind == WaitKind::Seconds) s->until = engine().time().time + seconds;
    return s;
}

// ----- the scheduler -----

Coroutine In::startTask(Component& owner, Task task) {
    if (!task.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        logError("Coroutine couldn't be started because the game object '" +
                 owner.gameObject().name() + "' is inactive!");
        return {};
    }
    // Started from OnDisable or OnDestroy of a destroy, it would run to its first wait and vanish.
    if (ComponentAccess::destroying(owner) || owner.gameObject().destroying()) {
        logError("Coroutine couldn't be started because the game object '" +
                 owner.gameObject().name() + "' is being destroyed!");
        return {};
    }
    auto state = std::make_unique<TaskState>();
    state->id = nextTaskId++;
    state->owner = Ref<Component>(&owner);
    Task::Handle root = task.release();
    root.promise().state = state.get();
    state->leaf = root;
    state->root = root;
    TaskState& s = *state;
    // Listed before its first run, so stop calls from the task's own code find it. The list holds
    // pointers, so s stays valid when the task starts others and the list grows.
    tasks.push_back(std::move(state));
    const Coroutine id{s.id};
    resume(s);
    return id;
}

void In::resume(TaskState& s) {
    // Cleared before resuming, because the coroutine may record its next wait during the call.
    s.wait = WaitKind::None;
    s.predicate = nullptr;
    s.operation.reset();
    // While this is set, stopTask() marks the task but spares the frame being executed; the check
    // after the call completes that stop.
    s.running = true;
    s.leaf.resume();
    s.running = false;
    if (s.stopped || s.finished) stopTask(s);
}

void In::stopTask(TaskState& s) {
    s.stopped = true;
    if (s.running || !s.root) return; // a task stopping itself is freed once it yields
    // Emptied before destroy(), so a destructor in the frame that stops this task again finds
    // nothing to destroy.
    auto root = std::exchange(s.root, {});
    root.destroy();
}

void In::stopTasksOf(const Component& owner) {
    for (auto& t : tasks)
        if (!t->stopped && t->owner.get() == &owner) stopTask(*t);
}

void In::stopTasksOfObject(const GameObject& go) {
    for (auto& t : tasks) {
        if (t->stopped) continue;
        Component* c = t->owner.get();
        // Tasks whose owner is gone are stopped too, whichever object was asked for.
        if (!c || &c->gameObject() == &go) stopTask(*t);
    }
}

void In::runTasks(bool endOfFrame) {
    const int frame = engine.time().frameCount;
    const double now = engine.time().time;
    // Tasks started during this pass have already run to their first wait and are left for a later
    // one.
    const std::size_t n = tasks.size();
    for (std::size_t i = 0; i < n; ++i) {
        TaskState& s = *tasks[i];
        if (s.stopped || s.finished || s.running) continue;
        Component* owner = s.owner.get();
        if (!owner || !owner->gameObject().activeInHierarchy()) {
            stopTask(s);
            continue;
        }
        bool due = false;
        if (endOfFrame) {
            // No frame check here, so a wait begun in the current frame ends in that same frame.
            due = s.wait == WaitKind::EndOfFrame;
        } else if (s.frame < frame) {
            switch (s.wait) {
            case WaitKind::NextFrame:
                due = true;
                break;
            case WaitKind::Seconds:
                due = now >= s.until;
                break;
            case WaitKind::Until:
                due = !s.predicate || s.predicate();
                break;
            case WaitKind::Operation:
                due = !s.operation || s.operation->isDone();
                break;
            case WaitKind::EndOfFrame:
            case WaitKind::None:
                break;
            }
        }
        if (due) resume(s);
    }
}

void In::dropFinishedTasks() {
    for (auto& t : tasks)
        if ((t->stopped || t->finished) && !t->running) stopTask(*t);
    std::erase_if(tasks, [](const auto& t) {
        return (t->stopped || t->finished) && !t->running && !t->root;
    });
}

void In::runInvocations() {
    const double now = engine.time().time;
    std::vector<Invocation> due;
    for (auto it = invocations.begin(); it != invocations.end();) {
        if (it->due <= now) {
            // Taken out before anything is called, so a called method may use Invoke() or
            // CancelInvoke() without upsetting a loop over the list.
            due.push_back(std::move(*it));
            it = invocations.erase(it);
        } else {
            ++it;
        }
    }
    // Equal times keep the order of the requests: due 2, 1.5 and 2 with seq 4, 5 and 6 run as 5,
    // 4, 6.
    std::stable_sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (const auto& inv : due) {
        Component* c = inv.target.get();
        if (!c) continue;
        const TypeInfo* type = c->type();
        const MethodInfo* m = type ? type->findMethod(inv.method) : nullptr;
        if (!m || m->arg != ArgKind::None) {
            logError("Trying to Invoke method: " + (type ? type->name : std::string("?")) + "." +
                     inv.method + " couldn't be called.");
            continue;
        }
        guardedCall(*c, [&] { m->invoke(*c, Value{}); });
    }
}

// ----- component entry points -----

Coroutine Component::StartCoroutine(Task task) {
    return engine().internal().startTask(*this, std::move(task));
}

void Component::StopCoroutine(Coroutine coroutine) {
    for (auto& t : engine().internal().tasks)
        if (t->id == coroutine.id && t->owner.get() == this) engine().internal().stopTask(*t);
}

void Component::StopAllCoroutines() {
    engine().internal().stopTasksOf(*this);
}

void Component::Invoke(std::string_view method, float delay) {
    auto& in = engine().internal();
    // A negative delay counts as 0. The name is looked up when the call is due, so an unknown one
    // is reported then.
    in.invocations.push_back({Ref<Component>(this), std::string(method),
                              engine().time().time + std::max(0.f, delay), in.nextInvocation++});
}

void Component::CancelInvoke() {
    std::erase_if(engine().internal().invocations,
                  [this](const In::Invocation& i) { return i.target.get() == this; });
}

void Component::CancelInvoke(std::string_view method) {
    std::erase_if(engine().internal().invocations, [this, method](const In::Invocation& i) {
        return i.target.get() == this && i.method == method;
    });
}

bool Component::IsInvoking(std::string_view method) const {
    for (const auto& i : engine().internal().invocations)
        if (i.target.get() == this && i.method == method) return true;
    return false;
}

} // namespace platform
