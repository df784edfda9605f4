#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

// A handle names an engine object by slot and generation; a handle to a destroyed object no
// longer matches its slot, so it reads as empty instead of dangling.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(Handle, Handle) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return handle_; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

private:
    Handle handle_;
    std::string name_;
};

// The process-wide table behind every handle.
namespace registry {
namespace detail {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Slot 0 is never used: it is the empty handle.
inline std::vector<Slot> slots{Slot{}};
inline std::vector<std::uint32_t> freeSlots;
inline std::size_t live = 0;
inline std::uint64_t destroyed = 0; // objects destroyed since start
} // namespace detail

inline Object* find(Handle handle) {
    if (handle.index == 0 || handle.index >= detail::slots.size()) return nullptr;
    const detail::Slot& slot = detail::slots[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
}
inline std::size_t liveCount() {
    return detail::live;
}
// Changes whenever an object is destroyed; lets holders of many handles skip re-checking them.
inline std::uint64_t destructionCount() {
    return detail::destroyed;
}
} // namespace registry

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : Handle{}) {}
    Ref(T& object) : Ref(&object) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        Object* o = registry::find(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    // Two refs are equal when they name the same object, or are both empty (a ref to a destroyed
    // object compares equal to an empty one, as the engine's null test does).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    Handle handle_;
};

// A checked downcast of a reference: empty when the object is gone or not a U.
template <class U, class T> Ref<U> refCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

} // namespace platform
