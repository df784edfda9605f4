#pragma once

#include "platform/core/Find.h"
#include "platform/core/Object.h"

namespace AS {

// The managers' static instance, looked up: a stale or empty field is re-filled from the loaded
// scenes (first active component of the class), so a manager is found even by components created
// before it, and again after its scene was replaced.
template <class T> class LookedUpInstance {
public:
    static inline platform::Ref<T> _Instance;

    static T* Instance() {
        if (T* live = _Instance.get()) return live;
        _Instance = platform::findObjectOfType<T>();
        return _Instance.get();
    }

protected:
    // On creation: take the field when it is empty or stale; a second manager stays as it is.
    static bool claimInstance(T& self) {
        if (_Instance) return false;
        _Instance = &self;
        return true;
    }
};

// The stored variant: the field as it is, possibly empty (a destroyed manager reads as empty).
template <class T> class StoredInstance {
public:
    static inline platform::Ref<T> _Instance;

    static T* Instance() { return _Instance.get(); }

protected:
    static bool claimInstance(T& self) {
        if (_Instance) return false;
        _Instance = &self;
        return true;
    }
};

} // namespace AS
