#include "app/Registration.h"
#include "character/Grounder.h"
#include "platform/core/AssetDatabase.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "support/EngineFixture.h"

#include <cmath>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using AS::Grounder;
using ::testing::HasSubstr;

namespace {

constexpr int GroundLayer = 9;
constexpr LayerMask Ground = 1 << GroundLayer;
constexpr float Dt = 0.02f;

class GroundProbe : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
        engine->time().deltaTime = Dt;
    }

    // A static box whose top face is at `top`, spanning [minX, maxX] x [-5, 5].
    BoxCollider& floor(float top, float minX = -5, float maxX = 5, int layer = GroundLayer) {
        GameObject& go = engine->createGameObject("Floor");
        go.setLayer(layer);
        go.transform().setPosition({(minX + maxX) / 2, top - 0.5f, 0});
        auto& box = go.addComponent<BoxCollider>();
        box.setSize({maxX - minX, 1, 10});
        return box;
    }

    Transform& character(Vector3 position) {
        Transform& t = engine->createGameObject("Character").transform();
        t.setPosition(position);
        return t;
    }

    static Grounder withOffsets(std::vector<Vector3> offsets) {
        Grounder g;
        g.GroundCheckOffset = std::move(offsets);
        return g;
    }

    static float follow(float from, float target) {
        return from + (target - from) * (1 - std::exp(-15 * Dt));
    }
};

} // namespace

TEST_F(GroundProbe, EasesTheHeightTowardTheRaysAndTheCurrentHeight) {
    const std::vector<Vector3> corners{
        {-0.25f, 0, 0.25f}, {-0.25f, 0, -0.25f}, {0.25f, 0, 0.25f}, {0.25f, 0, -0.25f}};
    struct Case {
        const char* name;
        std::vector<Vector3> offsets;
        float floorMaxX; // the floor ends here: rays beyond it miss
        float expectedTarget;
    };
    const Case cases[] = {
        {"one ray: the current height is the second sample", {{0, 0, 0}}, 5, 0.025f},
        {"four rays all hit", corners, 5, 0.01f},
        // Misses count as the current height: the target lies half as far down.
        {"four rays over a ledge, two miss", corners, 0, 0.03f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxCollider& ground = floor(0, -5, c.floorMaxX);
        Transform& t = character({0, 0.05f, 0});
        const Grounder g = withOffsets(c.offsets);
        EXPECT_TRUE(g.Grounded(t, 0.2f, 0.1f, Ground));
        EXPECT_NEAR(t.position().y, follow(0.05f, c.expectedTarget), 1e-6f);
        EXPECT_FLOAT_EQ(t.position().x, 0);
        EXPECT_EQ(t.rotation(), Quaternion::identity) << "HandleRotation is off";
        engine->destroyImmediate(&ground.gameObject());
        engine->destroyImmediate(&t.gameObject());
    }
}

TEST_F(GroundProbe, FindsNothingWithoutRaysOrReachOrAMatchingSolidLayer) {
    struct Case {
        const char* name;
        std::vector<Vector3> offsets;
        float d, o;
        float height;
        LayerMask mask;
    };
    const Case cases[] = {
        {"no rays", {}, 0.2f, 0.1f, 0.05f, Ground},
        {"take-off: rays of length 0", {{0, 0, 0}}, 0, 0, 0.0f, Ground},
        {"floor below reach, only a trigger within it", {{0, 0, 0}}, 0.2f, 0.1f, 0.15f, Ground},
        {"floor higher than the ray start", {{0, 0, 0}}, 0.2f, 0.1f, -0.25f, Ground},
        {"floor on a layer outside the mask", {{0, 0, 0}}, 0.2f, 0.1f, 0.05f, 1 << 10},
        {"default mask: nothing", {{0, 0, 0}}, 0.2f, 0.1f, 0.05f, 0},
    };
    floor(0);
    BoxCollider& trigger = floor(0.1f);
    trigger.setIsTrigger(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Quaternion tilt = Quaternion::euler(0, 30, 5);
        Transform& t = character({1, c.height, 2});
        t.setRotation(tilt);
        Grounder g = withOffsets(c.offsets);
        g.HandleRotation = true;
        EXPECT_FALSE(g.Grounded(t, c.d, c.o, c.mask));
        EXPECT_EQ(t.position(), Vector3(1, c.height, 2)) << "left untouched";
        EXPECT_EQ(t.rotation(), tilt);
        engine->destroyImmediate(&t.gameObject());
    }
}

TEST_F(GroundProbe, ClimbsALowStepByTheHeightFollow) {
    floor(0.15f);
    Transform& t = character({0, 0, 0});
    const Grounder g = withOffsets({{0, 0, 0.25f}, {0, 0, -0.25f}});
    for (int i = 0; i < 120; ++i)
        ASSERT_TRUE(g.Grounded(t, 0.2f, 0.1f, Ground)) << i;
    EXPECT_NEAR(t.position().y, 0.15f, 1e-3f);
}

TEST_F(GroundProbe, TiltsTowardTheMeanNormalOnlyWhenAsked) {
    // A floor sloping up along +z by 20 degrees under the character.
    GameObject& slope = engine->createGameObject("Slope");
    slope.setLayer(GroundLayer);
    slope.transform().setRotation(Quaternion::euler(-20, 0, 0));
    slope.transform().setPosition({0, -0.5f, 0});
    slope.addComponent<BoxCollider>().setSize({10, 1, 10});
    const Vector3 normal = Quaternion::euler(-20, 0, 0) * Vector3::up;

    for (bool handle : {false, true}) {
        SCOPED_TRACE(handle ? "HandleRotation" : "no rotation");
        Transform& t = character({0, 0, 0});
        Grounder g = withOffsets({{0, 0, 0.2f}, {0, 0, -0.2f}, {0.2f, 0, 0}, {-0.2f, 0, 0}});
        g.HandleRotation = handle;
        ASSERT_TRUE(g.Grounded(t, 0.2f, 0.1f, Ground));
        if (!handle) {
            EXPECT_EQ(t.rotation(), Quaternion::identity);
        } else {
            const float full = Vector3::angle(Vector3::up, normal);
            EXPECT_NEAR(Vector3::angle(t.up(), normal), full * (1 - 3 * Dt), 0.05f)
                << "a slerp by frame time x RotationSpeed";
            for (int i = 0; i < 400; ++i)
                g.Grounded(t, 0.2f, 0.1f, Ground);
            EXPECT_LT(Vector3::angle(t.up(), normal), 0.1f);
        }
        engine->destroyImmediate(&t.gameObject());
    }
}

namespace {

class GrounderAssets : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
    }
    std::filesystem::path assetsDir() const override { return assets.path(); }

    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((assets.path() / path).parent_path());
        std::ofstream(assets.path() / path) << text;
    }
    std::string firstError(const std::string& path) {
        auto load = AS::loadGrounder(path);
        EXPECT_FALSE(load.grounder);
        return load.errors.empty() ? std::string("(no error)") : load.errors.front();
    }
    qmtest::TempDir assets;
};

} // namespace

TEST_F(GrounderAssets, ReadsTheFieldsAndSharesOneCopyPerPath) {
    write(
        "grounders/Feet.grounder.json",
        R"({ "HandleRotation": true, "PositionSpeed": 8, "GroundCheckOffset": [[0, 0, 0.3], [1, 0, 0]] })");
    auto load = AS::loadGrounder("grounders/Feet.grounder.json");
    ASSERT_TRUE(load.grounder) << load.errors.front();
    const Grounder& g = *load.grounder;
    EXPECT_TRUE(g.HandleRotation);
    EXPECT_FLOAT_EQ(g.PositionSpeed, 8);
    EXPECT_FLOAT_EQ(g.RotationSpeed, 3) << "unwritten fields keep their defaults";
    ASSERT_EQ(g.GroundCheckOffset.size(), 2u);
    EXPECT_EQ(g.GroundCheckOffset[0], Vector3(0, 0, 0.3f));
    EXPECT_FALSE(g.Debuging);
    EXPECT_EQ(AS::loadGrounder("grounders/Feet.grounder.json").grounder, load.grounder);
}

TEST_F(GrounderAssets, NamesTheFileAndPointerOfEachFault) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({ "PositionSped": 8 })", R"(:/PositionSped: unknown field "PositionSped")"},
        {R"({ "PositionSpeed": -1 })", ":/PositionSpeed: must be a rate per second of 0 or more"},
        {R"({ "RotationSpeed": "fast" })", ":/RotationSpeed:"},
        {R"({ "GroundCheckOffset": [[0, 0, 0], [0, 0]] })", ":/GroundCheckOffset/1:"},
        {R"({ "GroundCheckOffset": [[0, 0, 1e300]] })", ":/GroundCheckOffset/0: offset must be"},
        {R"([1, 2])", "expected an object"},
        {R"({ "HandleRotation": )", "invalid JSON"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string path = "grounders/Bad" + std::to_string(++n) + ".grounder.json";
        write(path, c.text);
        const std::string error = firstError(path);
        EXPECT_THAT(error, HasSubstr("Bad" + std::to_string(n) + ".grounder.json"));
        EXPECT_THAT(error, HasSubstr(c.error));
    }
    EXPECT_THAT(firstError("../grounders/Bad1.grounder.json"),
                HasSubstr("inside the assets folder"));
    EXPECT_THAT(firstError("grounders/Missing.grounder.json"), HasSubstr("cannot read"));
}

TEST_F(GrounderAssets, ValidateChecksGrounderFiles) {
    write("grounders/Bad.grounder.json", R"({ "RotationSpeed": -3 })");
    const auto& validators = assetValidators();
    const auto it = validators.find(std::string(AS::grounderSuffix));
    ASSERT_NE(it, validators.end());
    const auto errors = it->second(engine->assets(), assets.path() / "grounders/Bad.grounder.json");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors.front(), HasSubstr("Bad.grounder.json:/RotationSpeed:"));
}

TEST(ShippedGrounder, ThePlayersGrounderLoadsWithGroundCheckOffsets) {
    app::registerAllTypes();
    platform::EngineConfig config;
    config.assetsDir = std::filesystem::path(QM_SOURCE_DIR) / "assets";
    qmtest::TempDir data;
    config.dataDir = data.path();
    platform::Engine engine(config);
    auto load = AS::loadGrounder("grounders/Player.grounder.json");
    ASSERT_TRUE(load.grounder) << load.errors.front();
    EXPECT_FALSE(load.grounder->GroundCheckOffset.empty());
}
