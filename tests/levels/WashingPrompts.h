#pragma once

// The washing machine's four prompts, in order, each with its delay after the previous press (or
// the start), as the machine's script shows them: shared by the demo's and the laundry level's
// tests, which must agree on them letter for letter.

namespace qmtest {

struct WashingPrompt {
    float delay; // seconds
    const char* text;
};

inline constexpr WashingPrompt kWashingPrompts[] = {
    {1.f, "press button open the washing machine door."},
    {0.8f, "press button to put dirty cloths into washing machine."},
    {1.f, "press button close the washing machine door."},
    {1.5f, "press button to start  washing machine ."},
};

} // namespace qmtest
