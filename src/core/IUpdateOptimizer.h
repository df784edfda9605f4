#pragma once

namespace AS {

// Components without frame hooks of their own that get their per-frame call from the game
// manager's tick list: they join when enabled and leave when disabled.
class IUpdateOptimizer {
public:
    virtual ~IUpdateOptimizer() = default;
    virtual void AddUpdate() = 0;
    virtual void RemoveUpdate() = 0;
    virtual void TickUpdate() = 0;
};

class IFixedUpdateOptimizer {
public:
    virtual ~IFixedUpdateOptimizer() = default;
    virtual void AddFixedUpdate() = 0;
    virtual void RemoveFixedUpdate() = 0;
    virtual void FixedTickUpdate() = 0;
};

// The usual implementations of the join and leave operations, for `T` a component.
template <class T> void AddToTickList(T& self);
template <class T> void RemoveFromTickList(T& self);
template <class T> void AddToFixedTickList(T& self);
template <class T> void RemoveFromFixedTickList(T& self);

} // namespace AS
