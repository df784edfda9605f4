#pragma once

#include "platform/core/AssetDatabase.h"
#include "platform/core/Find.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshQueries.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <string>

namespace qmtest {

// Two rooms on one floor (x -10 to 10, z -5 to 5, top at y 0) split at x = 0 by a wall with a
// doorway at z 2 to 4, and an island floor (x 18 to 22) no walk reaches. Walls are obstacles.
inline const char* const kTwoRooms = R"(
  { "name": "Floor", "scale": [20, 0.2, 10], "components": [ { "type": "BoxCollider", "center": [0, -0.5, 0] },
      { "type": "NavMeshSource" } ] },
  { "name": "WallA", "position": [0, 1.5, -1.5], "scale": [0.2, 3, 7], "components": [ { "type": "BoxCollider" },
      { "type": "NavMeshSource", "area": "NotWalkable" } ] },
  { "name": "WallB", "position": [0, 1.5, 4.5], "scale": [0.2, 3, 1], "components": [ { "type": "BoxCollider" },
      { "type": "NavMeshSource", "area": "NotWalkable" } ] },
  { "name": "Island", "position": [20, 0, 0], "scale": [4, 0.2, 4], "components": [ { "type": "BoxCollider", "center": [0, -0.5, 0] },
      { "type": "NavMeshSource" } ] },
  { "name": "Unmarked", "position": [-5, 0.5, 0], "components": [ { "type": "BoxCollider", "size": [2, 1, 2] } ] })";

class NavFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform::registerPhysicsTypes();
        platform::registerNavigationTypes();
    }
    std::filesystem::path assetsDir() const override { return assets.path(); }

    // Loads a scene "Nav" of the given objects plus a NavMeshSurface object "NavMesh".
    platform::Scene* load(const std::string& objects, const std::string& surface = "{}") {
        std::string json = R"({ "scene": "Nav", "objects": [ { "name": "NavMesh", "components": [
            { "type": "NavMeshSurface", "settings": )" +
                           surface + " } ] }";
        if (!objects.empty()) json += "," + objects;
        json += "] }";
        std::ofstream(assets.path() / "Nav.scene.json") << json;
        engine->assets().clearCache();
        auto r = engine->scenes().loadNow((assets.path() / "Nav.scene.json").string(),
                                          platform::LoadSceneMode::Additive);
        errors.clear();
        for (const auto& e : r.errors)
            errors += e + "\n";
        return r.scene;
    }
    void unload() {
        engine->scenes().unloadSceneAsync("Nav");
        frames(1);
    }
    platform::NavMeshSurface* surface() {
        platform::GameObject* go = platform::findGameObject("NavMesh");
        return go ? go->getComponent<platform::NavMeshSurface>() : nullptr;
    }
    // Fixed steps of 0.02 s (one frame each).
    void steps(int n) { frames(n, 0.02f); }

    qmtest::TempDir assets;
    std::string errors;
};

} // namespace qmtest
