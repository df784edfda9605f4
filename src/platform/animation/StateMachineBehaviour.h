#pragma once

#include "platform/core/Object.h"
#include "platform/core/TypeBuilder.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Animator;
struct AnimatorStateInfo;

// Script attached to a state of an animator controller asset. Each animator gets its own
// instances, copied field by field from the ones the asset describes.
class StateMachineBehaviour : public Object {
public:
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                              int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                               int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*stateInfo*/,
                             int /*layerIndex*/) {}
};

namespace behaviours {
using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
void addFactory(const std::string& typeName, Factory factory);
// A new instance of a registered behaviour type with default fields, or null for unknown names.
std::unique_ptr<StateMachineBehaviour> create(std::string_view typeName);
// A new instance of the registered type typeName with its fields copied from the original.
std::unique_ptr<StateMachineBehaviour> clone(const StateMachineBehaviour& original,
                                             std::string_view typeName);
} // namespace behaviours

// Registers a behaviour type so that controller assets can attach it by name:
//   registerStateMachineBehaviour<m_AnimatorSetBool>("m_AnimatorSetBool").field("BoolString", ...)
template <class T> TypeBuilder<T> registerStateMachineBehaviour(std::string name) {
    static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
    behaviours::addFactory(
        name, [] { return std::unique_ptr<StateMachineBehaviour>(std::make_unique<T>()); });
    return registerType<T, StateMachineBehaviour>(std::move(name));
}

} // namespace platform
