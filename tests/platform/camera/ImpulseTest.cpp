#include "CameraFixture.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/ImpulseSource.h"

#include <gtest/gtest.h>
#include <limits>

namespace platform {
namespace {

TEST(Impulse, OscillatesAlongItsVelocityAndDecaysToNothing) {
    const Impulse impulse{
        {0, 2, 0},
        {.m_Amplitude = 0.5f, .m_Frequency = 1, .m_SustainTime = 0.25f, .m_DecayTime = 1},
        10};
    struct Sample {
        double time;
        float y;
    };
    const Sample samples[] = {
        {9, 0}, {10, 0}, {10.25, 1}, {10.5, 0}, {10.75, -0.25f}, {11.25, 0}, {12, 0},
    };
    for (const Sample& s : samples)
        EXPECT_NEAR(impulse.offsetAt(s.time).y, s.y, 1e-5f) << "t = " << s.time;
    EXPECT_EQ(impulse.offsetAt(10.25).x, 0);
    EXPECT_EQ(impulse.endTime(), 11.25);
}

class ImpulseTest : public qmtest::CameraFixture {
protected:
    ImpulseSource& shaker() {
        auto& s = engine->createGameObject("Shaker").addComponent<ImpulseSource>();
        s.m_Signal = {
            .m_Amplitude = 1, .m_Frequency = 2, .m_SustainTime = 0.25f, .m_DecayTime = 0.5f};
        return s;
    }
};

TEST_F(ImpulseTest, BrainShakesItsOutputThenSettlesExactly) {
    still("Cam", {0, 1, 0});
    step();
    auto& source = shaker();
    source.GenerateImpulse(2.f);
    const double start = engine->time().time;
    const Impulse expected{{0, -2, 0}, source.m_Signal, start};
    float largest = 0;
    for (int i = 0; i < 12; ++i) {
        step();
        const Vector3 offset = shown() - Vector3(0, 1, 0);
        EXPECT_NEAR(offset.y, expected.offsetAt(engine->time().time).y, 1e-5f) << "frame " << i;
        largest = std::max(largest, std::abs(offset.y));
    }
    EXPECT_GT(largest, 1);
    EXPECT_EQ(shown(), Vector3(0, 1, 0)) << "a finished shake leaves no trace";
    EXPECT_EQ(engine->service<CameraRig>().impulseOffset(engine->time().time), Vector3::zero);
}

TEST_F(ImpulseTest, ShakesAddUpAndBadValuesStartNone) {
    still("Cam", {});
    step();
    auto& source = shaker();
    source.GenerateImpulse(Vector3(1, 0, 0));
    source.GenerateImpulse(Vector3(0, 0, 1));
    source.GenerateImpulse(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "no shake was started"));
    frames(1, 0.125f);
    EXPECT_NEAR(shown().x, 1, 1e-5f);
    EXPECT_NEAR(shown().z, 1, 1e-5f);
}

} // namespace
} // namespace platform
