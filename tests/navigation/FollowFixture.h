#pragma once

#include "navigation/AIController.h"
#include "navigation/PathManager.h"
#include "platform/core/Find.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshQueries.h"
#include "support/GameFixture.h"

#include <string>

namespace qmtest {

// The follow demo (assets/demo/Follow.scene.json) loaded: a kitchen, a bedroom north of it and a
// living room east of both; the player in the kitchen at (-5, 0, -4), the child follower at
// (-7, 0, -6), the bedroom target at (-5, 0, 5) active, two living-room targets inactive.
class FollowFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        const auto r =
            engine->scenes().loadNow(std::string(QM_SOURCE_DIR) + "/assets/demo/Follow.scene.json",
                                     platform::LoadSceneMode::Additive);
        ASSERT_TRUE(r.ok());
        pm = find("PathManager")->getComponent<PathManager>();
        follower = find("Child")->getComponent<AS::AIController>();
        player = &find("Player")->transform();
    }
    platform::GameObject* find(const std::string& path) { return platform::findGameObject(path); }
    platform::Transform* target(const char* name) {
        platform::GameObject* go = nullptr;
        platform::forEachObject([&](platform::GameObject& o) {
            if (o.name() == name) go = &o;
            return go != nullptr;
        });
        return go ? &go->transform() : nullptr;
    }
    float alpha() const { return pm->pathMaterial ? pm->pathMaterial->getFloat("_Alpha") : -1; }
    void seconds(float s, float dt = 0.01f) { frames(static_cast<int>(s / dt + 0.5f), dt); }

    PathManager* pm = nullptr;
    AS::AIController* follower = nullptr;
    platform::Transform* player = nullptr;
};

} // namespace qmtest
