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

// A dynamic body below another body that moves by physics is a body of its own: it ends where its
// own simulation puts it, whichever of the two joined the world first (written back in join
// order, the outer body's move carried it a second time when it had joined first).
TEST_F(MovingParts, AChildBodyEndsAtItsOwnPoseInEitherJoinOrder) {
    enum class Order { ParentFirst, ChildFirst, ChildSwitchedOffAndOn };
    struct Case {
        const char* name;
        Order order;
        bool kinematicParent; // moved by movePosition, else by its velocity
    };
    const Case cases[] = {
        {"kinematic parent joins first", Order::ParentFirst, true},
        {"kinematic parent, child joins first", Order::ChildFirst, true},
        {"kinematic parent, child switched off and on", Order::ChildSwitchedOffAndOn, true},
        {"dynamic parent joins first", Order::ParentFirst, false},
        {"dynamic parent, child joins first", Order::ChildFirst, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& car = object("Car", {0, 0, 0});
        car.addComponent<BoxCollider>();
        GameObject& bag = object("Bag", {0, 2, 0}, 0, &car.transform());
        bag.addComponent<BoxCollider>().setSize({0.3f, 0.3f, 0.3f});
        Rigidbody* carBody = nullptr;
        Rigidbody* bagBody = nullptr;
        if (c.order == Order::ChildFirst) {
            bagBody = &bag.addComponent<Rigidbody>();
            carBody = &car.addComponent<Rigidbody>();
        } else {
            carBody = &car.addComponent<Rigidbody>();
            bagBody = &bag.addComponent<Rigidbody>();
        }
        carBody->setIsKinematic(c.kinematicParent);
        carBody->setUseGravity(false);
        bagBody->setUseGravity(false);
        steps(1);
        if (c.order == Order::ChildSwitchedOffAndOn) {
            bag.SetActive(false);
            bag.SetActive(true);
        }
        for (int i = 1; i <= 10; ++i) {
            if (c.kinematicParent)
                carBody->movePosition({0.1f * static_cast<float>(i), 0, 0});
            else
                carBody->setVelocity({5, 0, 0});
            steps(1);
        }
        EXPECT_NEAR(car.transform().position().x, 1, 1e-3f);
        EXPECT_TRUE(near(bag.transform().position(), {0, 2, 0}, 1e-3f));
        const auto hit = Physics::raycast({0, 5, 0}, Vector3::down);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject().name(), "Bag");
        EXPECT_FALSE(Physics::raycast({1, 5, 0}, Vector3::down, 3.5f))
            << "nothing of it is carried";
        DestroyImmediate(&car);
    }

    // Writing the outer body's transform moves what is below it, bodies included.
    GameObject& car = object("Car", {0, 0, 0});
    car.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& bag = object("Bag", {0, 2, 0}, 0, &car.transform());
    bag.addComponent<BoxCollider>();
    bag.addComponent<Rigidbody>().setUseGravity(false);
    steps(1);
    car.transform().setPosition({3, 0, 0});
    steps(1);
    EXPECT_TRUE(near(bag.transform().position(), {3, 2, 0}, 1e-3f));
}

} // namespace
