#include "PhysicsFixture.h"

#include <gmock/gmock.h>

using namespace platform;
using namespace qmtest;
using ::testing::Contains;

namespace {

// A flat quad of 2 x 2 facing up, as a mesh asset would give it.
std::shared_ptr<MeshData> quad() {
    auto mesh = std::make_shared<MeshData>();
    mesh->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    return mesh;
}

class MovingParts : public PhysicsFixture {};

// Triggers and concave meshes are carried beside their body as objects of their own; they must
// follow the body however it moves, also when they share its transform.
TEST_F(MovingParts, TriggersAndConcaveMeshesOnTheBodysObjectMoveWithIt) {
    struct Case {
        const char* name;
        bool trigger;   // a trigger box, else a concave mesh
        bool kinematic; // moved by movePosition, else by its velocity
    };
    const Case cases[] = {
        {"trigger, velocity", true, false},
        {"trigger, movePosition", true, true},
        {"concave mesh, velocity", false, false},
        {"concave mesh, movePosition", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        triggerJournal().clear();
        // Just below the mover, inside a trigger's reach but under a mesh's surface.
        box("Start", {0, -0.6f, 0}, {0.5f, 0.5f, 0.5f}).gameObject().addComponent<TriggerLog>();
        box("End", {5, -0.6f, 0}, {0.5f, 0.5f, 0.5f}).gameObject().addComponent<TriggerLog>();
        GameObject& mover = object("Mover", {0, 0, 0});
        if (c.trigger) {
            auto& zone = mover.addComponent<BoxCollider>();
            zone.setIsTrigger(true);
        } else {
            mover.addComponent<MeshCollider>().setMeshData(quad());
        }
        Rigidbody& rb = mover.addComponent<Rigidbody>();
        rb.setUseGravity(false);
        rb.setIsKinematic(c.kinematic);
        steps(1);
        for (int i = 1; i <= 10; ++i) {
            if (c.kinematic)
                rb.movePosition({0.5f * static_cast<float>(i), 0, 0});
            else
                rb.setVelocity({25, 0, 0}); // 0.5 a step
            steps(1);
        }
        rb.setVelocity(Vector3::zero);
        steps(1); // trigger callbacks come after the step that saw the touch
        ASSERT_NEAR(mover.transform().position().x, 5, 1e-3f);

        const auto there =
            Physics::raycast({5, 3, 0}, Vector3::down, 10, Physics::DefaultRaycastLayers,
                             QueryTriggerInteraction::Collide);
        ASSERT_TRUE(there) << "the part is hit where the body is";
        EXPECT_EQ(there->collider->gameObject().name(), "Mover");
        const auto left =
            Physics::raycastAll({0, 3, 0}, Vector3::down, 10, Physics::DefaultRaycastLayers,
                                QueryTriggerInteraction::Collide);
        ASSERT_EQ(left.size(), 1u) << "nothing of it stays behind";
        EXPECT_EQ(left[0].collider->gameObject().name(), "Start");
        if (c.trigger) {
            EXPECT_THAT(triggerJournal(), Contains("Start exit Mover")) << "no ghost at the start";
            EXPECT_THAT(triggerJournal(), Contains("End enter Mover"));
        }
        EXPECT_NEAR(there->point.y, c.trigger ? 0.5f : 0, 1e-4f);
        for (const char* name : {"Start", "End", "Mover"})
            DestroyImmediate(scene->find(name));
    }
}

// A dynamic body below a kinematic one that travels by movePosition: carried by the outer body's
// transform, whichever of the two joined the world first.
TEST_F(MovingParts, AChildBodyIsCarriedInEitherJoinOrder) {
    enum class Order { ParentFirst, ChildFirst, ChildSwitchedOffAndOn };
    const std::pair<const char*, Order> cases[] = {
        {"parent joins first", Order::ParentFirst},
        {"child joins first", Order::ChildFirst},
        {"child switched off and on", Order::ChildSwitchedOffAndOn},
    };
    for (const auto& [name, order] : cases) {
        SCOPED_TRACE(name);
        GameObject& car = object("Car", {0, 0, 0});
        car.addComponent<BoxCollider>();
        GameObject& bag = object("Bag", {0, 2, 0}, 0, &car.transform());
        bag.addComponent<BoxCollider>().setSize({0.3f, 0.3f, 0.3f});
        Rigidbody* carBody = nullptr;
        Rigidbody* bagBody = nullptr;
        if (order == Order::ChildFirst) {
            bagBody = &bag.addComponent<Rigidbody>();
            carBody = &car.addComponent<Rigidbody>();
        } else {
            carBody = &car.addComponent<Rigidbody>();
            bagBody = &bag.addComponent<Rigidbody>();
        }
        carBody->setIsKinematic(true);
        bagBody->setUseGravity(false);
        steps(1);
        if (order == Order::ChildSwitchedOffAndOn) {
            bag.SetActive(false);
            bag.SetActive(true);
        }
        for (int i = 1; i <= 10; ++i) {
            carBody->movePosition({0.1f * static_cast<float>(i), 0, 0});
            steps(1);
        }
        EXPECT_NEAR(car.transform().position().x, 1, 1e-4f);
        EXPECT_TRUE(near(bag.transform().position(), {1, 2, 0}, 1e-3f));
        const auto hit = Physics::raycast({1, 5, 0}, Vector3::down);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), "Bag");
        DestroyImmediate(&car);
    }
}

} // namespace
