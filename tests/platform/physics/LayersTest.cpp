#include "PhysicsFixture.h"
#include "platform/core/SceneManager.h"

#include <gmock/gmock.h>

using namespace platform;
using namespace qmtest;
using ::testing::HasSubstr;

namespace {

struct MaskHolder : Component {
    LayerMask mask;
};

} // namespace

class Layers : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        registerType<MaskHolder, Component>("MaskHolder").field("mask", &MaskHolder::mask);
        writeAsset("layers.json", R"({ "layers": { "Ground": 8, "Obstacle": 9, "Player": 10 },
                                       "ignoreCollisions": [["Player", "Obstacle"]] })");
    }
    LoadResult loadScene(const std::string& objects) {
        writeAsset("scenes/S.scene.json", R"({ "scene": "S", "objects": [)" + objects + "] }");
        return engine->scenes().loadNow((assets.path() / "scenes/S.scene.json").string(),
                                        LoadSceneMode::Additive);
    }
};

TEST_F(Layers, NamesComeFromTheEngineAndLayersJson) {
    EXPECT_EQ(LayerMask::nameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::nameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::nameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::nameToLayer("Nothing"), -1);
    EXPECT_EQ(LayerMask::layerToName(9), "Obstacle");
    EXPECT_EQ(LayerMask::layerToName(31), "");
    EXPECT_EQ(LayerMask::getMask({"Ground", "Player", "Nothing"}).value, (1 << 8) | (1 << 10));
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(9, 10)) << "from ignoreCollisions";
    EXPECT_FALSE(Physics::getIgnoreLayerCollision(8, 10));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Layers, FaultsInLayersJsonAreReportedWithTheirPlace) {
    writeAsset("layers.json",
               R"({ "layers": { "Ground": 8, "Water2": 4, "Far": 40, "Again": 8, "Ground": 9 },
                                   "ignoreCollisions": [["Ground", "Lava"], "Ground"], "extra": 1 })");
    EXPECT_EQ(LayerMask::nameToLayer("Ground"), 9) << "the valid entries are kept";
    EXPECT_TRUE(log.contains(LogLevel::Error, "layers.json:/extra: unknown field"));
    EXPECT_TRUE(log.contains(
        LogLevel::Error, "layers.json:/layers/Water2: layer 4 is the built-in layer \"Water\""));
    EXPECT_TRUE(log.contains(LogLevel::Error, "layers.json:/layers/Far: layer 40 is out of range"));
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "layers.json:/ignoreCollisions/0/1: unknown layer \"Lava\""));
    EXPECT_TRUE(log.contains(LogLevel::Error,
                             "layers.json:/ignoreCollisions/1: expected a pair of layer names"));
}

TEST_F(Layers, TheCollisionMatrixLetsIgnoredLayersPassThroughEachOther) {
    floor(9); // an obstacle
    GameObject& go = object("Player", {0, 2, 0}, 10);
    go.addComponent<BoxCollider>();
    Rigidbody& rb = go.addComponent<Rigidbody>();
    steps(100);
    EXPECT_LT(rb.transform().position().y, -5) << "fell through";
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, Vector3::down)) << "queries still see it";

    Physics::ignoreLayerCollision(31, 40);
    EXPECT_TRUE(log.contains(LogLevel::Error, "layer numbers must be from 0 to 31"));
}

TEST_F(Layers, SceneFilesSetBodiesCollidersAndMasks) {
    writeAsset("meshes/quad.mesh.json", R"({ "vertices": [[-1,0,-1],[-1,0,1],[1,0,1],[1,0,-1]],
                                             "triangles": [0,1,2, 0,2,3] })");
    const auto result = loadScene(R"(
        { "id": "floor", "name": "Floor", "layer": 8, "position": [0, 0, 0],
          "components": [ { "type": "MeshCollider", "mesh": { "asset": "meshes/quad.mesh.json" } } ] },
        { "id": "p", "name": "Player", "layer": 10, "position": [0, 0.001, 0],
          "components": [
            { "type": "Rigidbody", "mass": 60, "constraints": ["FreezeRotation", "FreezePositionY"] },
            { "type": "CapsuleCollider", "center": [0, 0.9, 0], "radius": 0.3, "height": 1.8 },
            { "type": "SphereCollider", "isTrigger": true, "radius": 2 },
            { "type": "MaskHolder", "mask": ["Ground", "Obstacle"] } ] },
        { "id": "w", "name": "Wall", "layer": 9, "position": [0, 1, 5],
          "components": [ { "type": "BoxCollider", "size": [4, 2, 1], "center": [0, 0, 0.5] } ] })");
    ASSERT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors.front());
    GameObject* player = result.scene->find("Player");
    ASSERT_TRUE(player);
    const auto* rb = player->getComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 60);
    EXPECT_EQ(rb->constraints(),
              RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    const LayerMask mask = player->getComponent<MaskHolder>()->mask;
    EXPECT_EQ(mask.value, (1 << 8) | (1 << 9));

    const auto ground =
        Physics::raycast({0, 0.2f, 0}, Vector3::down, 0.3f, mask, QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(ground) << "the mesh floor, below the player";
    EXPECT_EQ(ground->collider->gameObject().name(), "Floor");
    EXPECT_NEAR(ground->distance, 0.2f, 1e-5f);
    const auto ahead =
        Physics::raycast({0, 1, 0}, Vector3::forward, 10, mask, QueryTriggerInteraction::Ignore);
    ASSERT_TRUE(ahead);
    EXPECT_NEAR(ahead->distance, 5, 1e-5f);
    steps(10);
    EXPECT_NEAR(player->transform().position().y, 0.001f, 1e-6f) << "FreezePositionY holds it up";
}

TEST_F(Layers, SceneFileFaultsNameTheField) {
    const auto result = loadScene(R"(
        { "id": "p", "name": "P", "components": [
            { "type": "Rigidbody", "constraints": ["FreezeRotation", "FreezeSideways"] },
            { "type": "MaskHolder", "mask": ["Ground", "Lava"] } ] })");
    ASSERT_FALSE(result.ok());
    std::string all;
    for (const auto& e : result.errors)
        all += e + "\n";
    EXPECT_THAT(
        all,
        HasSubstr("/objects/0/components/0/constraints/1: unknown constraint \"FreezeSideways\""));
    EXPECT_THAT(all, HasSubstr("/objects/0/components/1/mask/1: unknown layer \"Lava\""));
}

TEST_F(Layers, AFaultyMeshIsReportedOnceAndCollidesWithNothing) {
    writeAsset("meshes/bad.mesh.json",
               R"({ "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,7] })");
    for (const char* name : {"A", "B"})
        object(name).addComponent<MeshCollider>().setMesh({"meshes/bad.mesh.json"});
    object("C").addComponent<MeshCollider>();
    // A real file beside the assets folder (the test's data folder), out of a mesh path's reach.
    std::ofstream(data.path() / "outside.mesh.json")
        << R"({ "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0,1,2] })";
    const std::string outside = "../" + data.path().filename().string() + "/outside.mesh.json";
    object("E").addComponent<MeshCollider>().setMesh({outside});
    auto& code = object("D").addComponent<MeshCollider>();
    code.setMeshData(std::make_shared<MeshData>(MeshData{{{0, 0, 0}}, {0, 0}}));
    EXPECT_FALSE(Physics::raycast({0.2f, 1, 0.2f}, Vector3::down));
    steps(2);
    EXPECT_EQ(log.count("bad.mesh.json:/triangles/2: index 7 is out of range (3 vertices)"), 2)
        << "once per collider";
    EXPECT_TRUE(log.contains(LogLevel::Error, "MeshCollider on \"C\": has no mesh"));
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "MeshCollider on \"E\": \"" + outside +
                                          "\": a mesh asset is a path inside the assets folder"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "MeshCollider on \"D\": mesh data /triangles: 2 "
                                              "indices are not a whole number of triangles"));
}
