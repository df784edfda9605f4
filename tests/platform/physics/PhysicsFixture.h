#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/TypeBuilder.h"
#include "platform/math/Format.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qmtest {

inline std::vector<std::string>& triggerJournal() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes "<own object> enter|exit <other collider's object>" for every trigger callback.
class TriggerLog : public platform::Component {
public:
    void OnTriggerEnter(platform::Collider& other) override {
        triggerJournal().push_back(gameObject().name() + " enter " + other.gameObject().name());
    }
    void OnTriggerExit(platform::Collider& other) override {
        triggerJournal().push_back(gameObject().name() + " exit " + other.gameObject().name());
    }
};

// An engine with the physics types registered and its own assets folder, with helpers that build
// objects with colliders. Steps are whole fixed steps of 0.02 s.
class PhysicsFixture : public EngineFixture {
protected:
    static constexpr float fixedStep = 0.02f;

    std::filesystem::path assetsDir() const override { return assets.path(); }

    void SetUp() override {
        EngineFixture::SetUp();
        platform::registerPhysicsTypes();
        platform::registerType<TriggerLog, platform::Component>("TriggerLog");
        triggerJournal().clear();
    }

    void writeAsset(const std::string& relative, const std::string& text) {
        const auto file = assets.path() / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    // At `position` in the parent's space (the world's without a parent).
    platform::GameObject& object(const std::string& name, platform::Vector3 position = {},
                                 int layer = 0, platform::Transform* parent = nullptr) {
        platform::GameObject& go = engine->createGameObject(name);
        go.setLayer(layer);
        if (parent) go.transform().setParent(parent, false);
        go.transform().setLocalPosition(position);
        return go;
    }
    platform::BoxCollider& box(const std::string& name, platform::Vector3 position,
                               platform::Vector3 size = platform::Vector3::one, int layer = 0) {
        auto& c = object(name, position, layer).addComponent<platform::BoxCollider>();
        c.setSize(size);
        return c;
    }
    // A floor whose top face lies at height 0.
    platform::BoxCollider& floor(int layer = 0) {
        return box("Floor", {0, -0.5f, 0}, {20, 1, 20}, layer);
    }

    void steps(int n) { frames(n, fixedStep); }

    TempDir assets;
};

inline ::testing::AssertionResult near(platform::Vector3 actual, platform::Vector3 expected,
                                       float tolerance = 1e-4f) {
    if (platform::Vector3::distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << platform::toString(actual) << " is not within "
                                         << tolerance << " of " << platform::toString(expected);
}

} // namespace qmtest
