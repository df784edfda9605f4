#include "platform/core/AssetDatabase.h"
#include "platform/core/Find.h"
#include "platform/rendering/LineRenderer.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/ParticleSystem.h"
#include "platform/rendering/RenderingTypes.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTypes.h"
#include "support/EngineFixture.h"

#include <fstream>

using namespace platform;

namespace {

class Rendering : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        registerRenderingTypes();
        registerUiTypes();
        std::filesystem::create_directories(assets.path() / "materials");
        write("materials/Line.material.json",
              R"({ "name": "Line", "color": [0, 1, 0], "floats": { "_Alpha": 0.5 } })");
    }
    std::filesystem::path assetsDir() const override { return assets.path(); }

    void write(const std::string& path, const std::string& text) {
        std::ofstream(assets.path() / path) << text;
    }
    Scene* load(const std::string& objects) {
        write("R.scene.json", R"({ "scene": "R", "objects": [)" + objects + "] }");
        engine->assets().clearCache(); // the file is rewritten between cases
        auto r = engine->scenes().loadNow((assets.path() / "R.scene.json").string(),
                                          LoadSceneMode::Additive);
        errors.clear();
        for (const auto& e : r.errors)
            errors += e + "\n";
        return r.scene;
    }
    template <class T> T* find(const char* path) {
        GameObject* go = findGameObject(path);
        return go ? go->getComponent<T>() : nullptr;
    }

    qmtest::TempDir assets;
    std::string errors;
};

TEST(GradientTest, EvaluatesBlendAndFixedKeysWithHeldEnds) {
    Gradient g;
    g.setKeys({{Color(0, 0, 1), 1}, {Color(1, 0, 0), 0.5f}}, {{1, 0}, {0, 1}});
    struct Case {
        GradientMode mode;
        float t;
        Color want;
    };
    const Case cases[] = {
        {GradientMode::Blend, -1, Color(1, 0, 0, 1)}, // before the first key: clamped, held
        {GradientMode::Blend, 0.25f, Color(1, 0, 0, 0.75f)},
        {GradientMode::Blend, 0.75f, Color(0.5f, 0, 0.5f, 0.25f)},
        {GradientMode::Blend, 2, Color(0, 0, 1, 0)},
        {GradientMode::Fixed, 0.6f, Color(0, 0, 1, 0)}, // the first key at or after t
        {GradientMode::Fixed, 0.5f, Color(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        g.mode = c.mode;
        const Color got = g.evaluate(c.t);
        EXPECT_NEAR(got.r, c.want.r, 1e-6f) << "t " << c.t;
        EXPECT_NEAR(got.b, c.want.b, 1e-6f) << "t " << c.t;
        EXPECT_NEAR(got.a, c.want.a, 1e-6f) << "t " << c.t;
    }
    const Color plain = Gradient{}.evaluate(0.3f);
    EXPECT_EQ(plain.r + plain.g + plain.b + plain.a, 4) << "no keys: opaque white";
}

TEST_F(Rendering, LineStripReadsEveryFieldFromSceneData) {
    ASSERT_TRUE(
        load(R"({ "name": "Line", "rotation": [90, 0, 0], "components": [ { "type": "LineRenderer",
        "positions": [[0, 0, 0], [1, 0, 0], [1, 0, 2]], "useWorldSpace": true, "startWidth": 0.3, "endWidth": 0.1,
        "colorGradient": { "colorKeys": [ { "color": [0, 0, 1], "time": 1 }, { "color": [1, 0, 0], "time": 0 } ],
                           "alphaKeys": [ { "alpha": 1, "time": 0 } ], "mode": "Blend" },
        "textureMode": "Tile", "alignment": "Local", "shadowCastingMode": "Off", "receiveShadows": false,
        "materials": [ { "asset": "materials/Line.material.json" } ] } ] })"))
        << errors;
    auto* line = find<LineRenderer>("Line");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->positionCount(), 3);
    EXPECT_EQ(line->getPosition(2), Vector3(1, 0, 2));
    EXPECT_FLOAT_EQ(line->widthAt(0.5f), 0.2f);
    EXPECT_FLOAT_EQ(line->colorAt(0).r, 1) << "keys written out of order are sorted";
    EXPECT_EQ(line->textureMode, LineTextureMode::Tile);
    EXPECT_EQ(line->alignment, LineAlignment::TransformZ) << "\"Local\" is the older name";
    EXPECT_EQ(line->shadowCastingMode, ShadowCastingMode::Off);
    EXPECT_FALSE(line->receiveShadows);
    ASSERT_TRUE(line->material());
    EXPECT_FLOAT_EQ(line->material()->getFloat("_Alpha"), 0.5f);
    EXPECT_FALSE(line->material()->hasFloat("_Glossiness"));
}

TEST_F(Rendering, MaterialAssetIsSharedByEveryUserAcrossScenesAndInlineOnesAreNot) {
    const char* const lines = R"(
      { "name": "A", "components": [ { "type": "LineRenderer", "materials": [ { "asset": "materials/Line.material.json" } ] } ] },
      { "name": "B", "components": [ { "type": "LineRenderer", "materials": [ { "asset": "materials/Line.material.json" } ] } ] },
      { "name": "C", "components": [ { "type": "LineRenderer", "materials": [ { "name": "Own", "floats": { "_Alpha": 0.5 } } ] } ] },
      { "name": "D", "components": [ { "type": "LineRenderer", "materials": [ { "name": "Own", "floats": { "_Alpha": 0.5 } } ] } ] })";
    ASSERT_TRUE(load(lines)) << errors;
    auto* a = find<LineRenderer>("A");
    a->material()->setFloat("_Alpha", 0.25f);
    EXPECT_FLOAT_EQ(find<LineRenderer>("B")->material()->getFloat("_Alpha"), 0.25f);
    find<LineRenderer>("C")->material()->setFloat("_Alpha", 0.1f);
    EXPECT_FLOAT_EQ(find<LineRenderer>("D")->material()->getFloat("_Alpha"), 0.5f);

    write("S2.scene.json",
          R"({ "scene": "S2", "objects": [ { "name": "E", "components": [ { "type": "LineRenderer",
        "materials": [ { "asset": "materials/Line.material.json" } ] } ] } ] })");
    ASSERT_TRUE(engine->scenes()
                    .loadNow((assets.path() / "S2.scene.json").string(), LoadSceneMode::Additive)
                    .ok());
    EXPECT_FLOAT_EQ(find<LineRenderer>("E")->material()->getFloat("_Alpha"), 0.25f);
    EXPECT_FLOAT_EQ(a->material()->copy()->getFloat("_Alpha"), 0.25f) << "a copy keeps the floats";
}

TEST_F(Rendering, BadLineAndMaterialDataIsReportedWhereItIs) {
    write("materials/Bad.material.json", R"({ "floats": { "_Alpha": "half" } })");
    struct Case {
        const char* component;
        const char* error;
    };
    const Case cases[] = {
        {R"({ "type": "LineRenderer", "materials": [ { "asset": "materials/Bad.material.json" } ] })",
         "Bad.material.json:/floats/_Alpha: expected a number"},
        {R"({ "type": "LineRenderer", "materials": [ { "asset": "materials/None.material.json" } ] })",
         "/objects/0/components/0/materials/0: no material at assets/materials/None.material.json"},
        {R"({ "type": "LineRenderer", "colorGradient": { "alphaKeys": [ { "alpha": 1, "time": 1.5 } ] } })",
         "/objects/0/components/0/colorGradient/alphaKeys/0/time: time 1.5 is outside 0 to 1"},
        {R"({ "type": "LineRenderer", "textureMode": "Wrap" })", "unknown value \"Wrap\""},
        {R"({ "type": "LineRenderer", "materials": [ { "shine": 1 } ] })",
         "unknown field \"shine\" (a material has name, color, mainTexture, mainTextureScale, "
         "emission, floats)"},
        {R"({ "type": "MeshRenderer", "materials": [ { "mainTextureScale": [2] } ] })",
         "/objects/0/components/0/materials/0/mainTextureScale: expected"},
        {R"({ "type": "MeshRenderer", "materials": [ { "emission": "warm" } ] })",
         "/objects/0/components/0/materials/0/emission: expected an array of 3 or 4 numbers"},
        {R"({ "type": "MeshRenderer", "materials": [ { "mainTexture": "Tiles" } ] })",
         "/objects/0/components/0/materials/0/mainTexture: expected"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(load(std::string(R"({ "name": "L", "components": [ )") + c.component + "] }"));
        EXPECT_NE(errors.find(c.error), std::string::npos)
            << "want " << c.error << "\ngot " << errors;
    }
}

// A lamp's shade: textured, tiled and glowing from scene data; a switch (here a button's click)
// lights another lamp through the renderer's "emission" operation.
TEST_F(Rendering, MaterialTextureTilingAndEmissionComeFromSceneDataAndACopyKeepsThem) {
    ASSERT_TRUE(load(R"(
      { "name": "Shade", "components": [ { "type": "MeshRenderer", "materials": [
          { "name": "Linen", "color": [1, 0.9, 0.8], "mainTexture": { "name": "Weave" },
            "mainTextureScale": [2, 0.5], "emission": [0.5, 0.4, 0.3] } ] } ] },
      { "id": "dark", "name": "Dark", "components": [ { "type": "MeshRenderer", "materials": [ { "name": "Plain" } ] } ] },
      { "id": "bare", "name": "Bare", "components": [ { "type": "MeshRenderer" } ] },
      { "name": "Switch", "components": [ { "type": "Button", "onClick": [
          { "target": "dark", "type": "MeshRenderer", "method": "emission", "arg": [1, 0.9, 0.6] },
          { "target": "bare", "type": "MeshRenderer", "method": "emission", "arg": [1, 1, 1] } ] } ] })"))
        << errors;
    const Material& shade = *find<MeshRenderer>("Shade")->materials[0];
    EXPECT_EQ(shade.mainTexture.name, "Weave");
    EXPECT_EQ(shade.mainTextureScale, Vector2(2, 0.5f));
    EXPECT_EQ(shade.emission, Color(0.5f, 0.4f, 0.3f, 1));

    Material& plain = *find<MeshRenderer>("Dark")->materials[0];
    EXPECT_TRUE(plain.mainTexture.name.empty()) << "no texture unless one is named";
    EXPECT_EQ(plain.mainTextureScale, Vector2(1, 1));
    EXPECT_EQ(plain.emission, Color(0, 0, 0, 1)) << "no glow unless one is given";

    const auto copy = shade.copy();
    EXPECT_EQ(copy->mainTexture, shade.mainTexture);
    EXPECT_EQ(copy->mainTextureScale, shade.mainTextureScale);
    EXPECT_EQ(copy->emission, shade.emission);
    copy->emission = Color(0, 0, 0, 1);
    EXPECT_EQ(shade.emission, Color(0.5f, 0.4f, 0.3f, 1)) << "the copy is independent";

    find<Button>("Switch")->onClick.Invoke();
    EXPECT_EQ(plain.emission, Color(1, 0.9f, 0.6f, 1));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "Renderer on Bare has no material"))
        << "a renderer without a material is named, and nothing else happens";
}

TEST_F(Rendering, LinePointsOutsideTheStripAreRefusedAndLocalPointsFollowTheTransform) {
    ASSERT_TRUE(
        load(R"({ "name": "Line", "position": [0, 1, 0], "components": [ { "type": "LineRenderer",
        "useWorldSpace": false, "positions": [[2, 0, 0]] } ] })"))
        << errors;
    auto* line = find<LineRenderer>("Line");
    line->setPosition(1, Vector3(5, 5, 5));
    EXPECT_TRUE(log.contains(LogLevel::Error, "point 1 is outside its 1 points"));
    EXPECT_EQ(line->positionCount(), 1);
    EXPECT_EQ(line->worldPosition(0), Vector3(2, 1, 0));
    line->setPositionCount(-3);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(Rendering, ParticleEffectPlaysStopsAndEndsOnItsOwnWhenNotLooping) {
    ASSERT_TRUE(load(
        R"({ "name": "Fx", "components": [ { "type": "ParticleSystem", "playOnAwake": false } ],
        "children": [ { "name": "Sparks", "components": [ { "type": "ParticleSystem", "playOnAwake": false,
            "loop": false, "duration": 1, "startLifetime": 0.5 } ] } ] })"))
        << errors;
    auto* fx = find<ParticleSystem>("Fx");
    auto* sparks = find<ParticleSystem>("Fx/Sparks");
    EXPECT_FALSE(fx->isPlaying());
    fx->play();
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(sparks->isPlaying()) << "play reaches the effect's children";
    frames(72); // 1.2 s: past the cycle, inside the last particles' life
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_TRUE(sparks->isPlaying());
    frames(30);
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_TRUE(fx->isPlaying()) << "a looping effect plays on";
    fx->stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isAlive()) << "particles already out fade within their lifetime";
    fx->play();
    EXPECT_TRUE(sparks->isPlaying()) << "a finished one-shot starts again";
    fx->gameObject().SetActive(false);
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(fx->isAlive());
}

} // namespace
