#pragma once

#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

#include <ranges>
#include <type_traits>

namespace AS {

// Transform and value helpers shared across the game.
class ASMethods {
public:
    ASMethods() = delete;

    // Puts target at AlighTo's world position and rotation in one step.
    static void Align(platform::Transform& target, const platform::Transform& AlighTo);

    // Frame-rate-independent approach: lerp(source, target, 1 - e^(-speed * dt)), clamped so it
    // never passes target.
    static float Damp(float source, float target, float speed, float dt);
    static platform::Vector3 Damp(platform::Vector3 source, platform::Vector3 target, float speed,
                                  float dt);

    // Turns t about the vertical axis only, to face target's horizontal direction. A target
    // straight above or below t (no horizontal direction) leaves t as it is.
    static void LookAt(platform::Vector3 target, platform::Transform& t);
    // The same, easing toward that heading by 1 - e^(-frame time * Smoothness) this update.
    static void LookAt(platform::Vector3 target, platform::Transform& t, float Smoothness);

    // The transform of the element nearest to `from`, for a range of transforms, colliders or
    // any other components (as Ref<T> or T*). Ties keep the earlier element; empty or destroyed
    // elements are passed over; nothing is found in an empty range.
    template <class R>
    requires std::ranges::input_range<const R>
    static platform::Transform* GetClosestTranfrom(const R& obj, platform::Vector3 from) {
        float best = platform::Mathf::Infinity;
        platform::Transform* result = nullptr;
        for (const auto& element : obj) {
            const platform::Component* c = componentOf(element);
            if (!c) continue;
            platform::Transform& t = c->transform();
            const float distance = platform::Vector3::distance(t.position(), from);
            if (best > distance) {
                best = distance;
                result = &t;
            }
        }
        return result;
    }
    template <class R>
    requires std::ranges::input_range<const R>
    static platform::Transform* GetClosestTranfrom(const R& obj, const platform::Transform& from) {
        return GetClosestTranfrom(obj, from.position());
    }

    template <class T> static T BoolCondition(bool Condition, T p, T n) {
        return Condition ? p : n;
    }

private:
    template <class C> static const platform::Component* componentOf(const platform::Ref<C>& r) {
        return r.get();
    }
    template <class C> static const platform::Component* componentOf(const C* c) { return c; }
};

} // namespace AS
