#pragma once

#include "platform/core/FieldCodec.h"
#include "platform/core/TypeInfo.h"

#include <functional>
#include <vector>

namespace platform {

// A call configured in scene data: an operation of a registered type on a target object.
struct PersistentCall {
    Ref<Object> target;
    const MethodInfo* method = nullptr;
    Value argument;
};

// A list of callbacks set up in the scenes (persistent calls) plus listeners added by code.
// Invoking runs the persistent calls, then the listeners, in order; a call whose target is gone
// is skipped, and an unset event does nothing.
class SceneEvent {
public:
    void Invoke() const;
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }
    bool empty() const { return calls_.empty() && listeners_.empty(); }

    std::vector<PersistentCall>& calls() { return calls_; }
    const std::vector<PersistentCall>& calls() const { return calls_; }
    void addCall(PersistentCall call) { calls_.push_back(std::move(call)); }

private:
    std::vector<PersistentCall> calls_;
    std::vector<std::function<void()>> listeners_;
};

// Reads one call { "target": id, "type": T, "method": M, "arg": A } into `call`.
void readPersistentCall(PersistentCall& call, const Json& j, ReadContext& ctx);
// Converts a JSON argument to a Value for the given method (errors at the current pointer).
bool readArgument(const MethodInfo& method, const Json* arg, Value& out, ReadContext& ctx,
                  const std::function<void(Object*)>& assignObject);

template <> struct FieldCodec<SceneEvent> {
    static void read(SceneEvent& out, const Json& j, ReadContext& ctx);
    static std::string print(const SceneEvent& e) {
        return std::to_string(e.GetPersistentEventCount()) + " calls";
    }
    static void remap(SceneEvent& e, const RemapFn& fn);
};

} // namespace platform
