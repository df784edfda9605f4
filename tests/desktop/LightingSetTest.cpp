// The light and sky the renderer reads from a skybox material: every property taken when given,
// daylight wherever the material is missing or leaves a value out.

#include "platform/desktop/LightingSet.h"

#include "platform/rendering/Material.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <memory>
#include <string>

using platform::Material;
using platform::Vector3;
using platform::desktop::defaultLighting;
using platform::desktop::lightingFrom;
using platform::desktop::LightingSet;

namespace {

// Compares each component within 0.00001, since normalising a direction rounds. The text tells
// which property or case failed.
void expectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Only the named floats are set, so a property left out of the map is truly absent from the
// material and not zero. The colour is set in every case.
std::shared_ptr<Material> material(const std::map<std::string, float>& floats) {
    auto m = std::make_shared<Material>();
    m->color = {0.46f, 0.36f, 0.42f, 1};
    for (const auto& [name, value] : floats)
        m->setFloat(name, value);
    return m;
}

} // namespace

// The values differ from property to property, so a mix-up between two of them, such as sky and
// ground ambient, shows up as a failure.
TEST(LightingSet, EveryPropertyOfTheSkyboxIsTaken) {
    const auto evening = material({{"_ZenithR", 0.06f},
                                   {"_ZenithG", 0.09f},
                                   {"_ZenithB", 0.24f},
                                   {"_SunX", 0},
                                   {"_SunY", 2},
                                   {"_SunZ", 0},
                                   {"_SunR", 0.62f},
                                   {"_SunG", 0.34f},
                                   {"_SunB", 0.14f},
                                   {"_AmbientR", 0.13f},
                                   {"_AmbientG", 0.14f},
                                   {"_AmbientB", 0.22f},
                                   {"_GroundR", 0.07f},
                                   {"_GroundG", 0.06f},
                                   {"_GroundB", 0.05f},
                                   {"_FogStart", 20},
                                   {"_FogEnd", 90}});
    const LightingSet s = lightingFrom(evening.get());
    // The horizon has no float properties of its own; it is read from the material's colour.
    expectNear(s.horizon, {0.46f, 0.36f, 0.42f}, "horizon from the colour");
    expectNear(s.zenith, {0.06f, 0.09f, 0.24f}, "zenith");
    // The sun was given as (0, 2, 0), which has length 2. Divided by its length it becomes (0, 1,
    // 0).
    expectNear(s.towardsSun, {0, 1, 0}, "sun direction, normalised");
    expectNear(s.sunColor, {0.62f, 0.34f, 0.14f}, "sun colour");
    expectNear(s.skyAmbient, {0.13f, 0.14f, 0.22f}, "sky ambient");
    expectNear(s.groundAmbient, {0.07f, 0.06f, 0.05f}, "ground ambient");
    EXPECT_FLOAT_EQ(s.fogStart, 20);
    EXPECT_FLOAT_EQ(s.fogEnd, 90);
}

TEST(LightingSet, WhatIsMissingOrUnusableComesFromDaylight) {
    const LightingSet day = defaultLighting();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::map<std::string, float> floats;
        // Names the one field a case is about, so the loop can compare just that field with
        // daylight's.
        Vector3 LightingSet::*field;
    };
    // A vector is taken whole or not at all. With red and green of the zenith given but no blue,
    // all three come from daylight rather than a blend of both. A sun of length zero has no
    // direction, and one component that is not a number spoils the normalised vector, so both fall
    // back too.
    const Case cases[] = {
        {"a zenith short of its blue", {{"_ZenithR", 1}, {"_ZenithG", 1}}, &LightingSet::zenith},
        {"a sun of zero length",
         {{"_SunX", 0}, {"_SunY", 0}, {"_SunZ", 0}},
         &LightingSet::towardsSun},
        {"a sun direction that is not a number",
         {{"_SunX", nan}, {"_SunY", 1}, {"_SunZ", 0}},
         &LightingSet::towardsSun},
        {"no ambient at all", {}, &LightingSet::skyAmbient},
        {"a ground ambient short of its red",
         {{"_GroundG", 1}, {"_GroundB", 1}},
         &LightingSet::groundAmbient},
    };
    for (const Case& c : cases) {
        // Kept in a variable because lightingFrom gets a bare pointer, which does not keep the
        // material alive.
        const auto m = material(c.floats);
        expectNear(lightingFrom(m.get()).*c.field, day.*c.field, c.what);
    }
    // A scene without a skybox passes null. This is the one case here where the horizon is
    // daylight's as well, because every material made above brings a colour.
    const LightingSet none = lightingFrom(nullptr);
    expectNear(none.horizon, day.horizon, "no skybox: daylight's horizon");
    expectNear(none.sunColor, day.sunColor, "no skybox: daylight's sun");
    EXPECT_FLOAT_EQ(none.fogEnd, day.fogEnd);
}

TEST(LightingSet, AFogThatEndsBeforeItStartsBecomesAHardEdge) {
    // The end, 10, lies before the start, 40. The start is kept and the end is moved to just
    // behind it.
    const auto m = material({{"_FogStart", 40}, {"_FogEnd", 10}});
    const LightingSet s = lightingFrom(m.get());
    EXPECT_FLOAT_EQ(s.fogStart, 40);
    EXPECT_GT(s.fogEnd, s.fogStart) << "the fog ramp never divides by zero";
    // Together with the check above, the end lies between 40 and 40.1: a ramp so short that it
    // looks like an edge, yet with a width above zero to divide by.
    EXPECT_LT(s.fogEnd, 40.1f);
}
