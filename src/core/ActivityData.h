#pragma once

#include "core/Activity.h"
#include "platform/core/FieldCodec.h"

#include <cstdint>

namespace AS {

// One row of the activity manager's level table: the activity played for a level index.
struct ActivityData {
    std::int32_t LevelIndex = 0;
    platform::Ref<Activity> m_Activity;
};

inline void reflect(platform::StructFields<ActivityData>& f) {
    f.field("LevelIndex", &ActivityData::LevelIndex).field("m_Activity", &ActivityData::m_Activity);
}

} // namespace AS
