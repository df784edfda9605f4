#include "PhysicsFixture.h"

#include <gmock/gmock.h>

using namespace platform;
using namespace qmtest;
using ::testing::ElementsAre;

class Hierarchy : public PhysicsFixture {
protected:
    Rigidbody& floatingBody(const std::string& name, Vector3 position) {
        Rigidbody& rb = object(name, position).addComponent<Rigidbody>();
        rb.setUseGravity(false);
        return rb;
    }
    std::string hitName(Vector3 origin, Vector3 direction, float distance = 100) {
        const auto hit = Physics::raycast(origin, direction, distance);
        return hit ? hit->collider->gameObject().name() : "";
    }
};

TEST_F(Hierarchy, ReparentingMovesACollider) {
    Rigidbody& cart = floatingBody("Cart", {0, 0, 10});
    GameObject& crate = object("Crate", {5, 0, 0});
    crate.addComponent<BoxCollider>();
    GameObject& shelf = object("Shelf", {20, 0, 0});
    crate.transform().setParent(&shelf.transform());
    EXPECT_EQ(hitName({5, 5, 0}, Vector3::down), "Crate");

    // Onto the cart: now part of its body, carried by it.
    crate.transform().setParent(&cart.transform(), false);
    crate.transform().setLocalPosition({0, 0, 2});
    DestroyImmediate(&shelf); // the old parent goes in the same frame
    cart.setVelocity({0, 0, 50});
    steps(1);
    EXPECT_EQ(hitName({0, 5, 13}, Vector3::down), "Crate");
    const auto hit = Physics::raycast({0, 5, 13}, Vector3::down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody(), &cart);

    // Moving a part within its body.
    crate.transform().setLocalPosition({0, 0, -2});
    EXPECT_EQ(hitName({0, 5, 9}, Vector3::down), "Crate");
    EXPECT_EQ(hitName({0, 5, 13}, Vector3::down), "");

    // Off again: a static collider where it was left.
    crate.transform().setParent(nullptr);
    steps(5);
    EXPECT_EQ(hitName({0, 5, 9}, Vector3::down), "Crate");
}

TEST_F(Hierarchy, ABodyCarriedByATriggerKeepsItsOverlap) {
    // As a volume that takes what enters it along as a child.
    auto& zone = box("Lift", {0, 0, 0}, {4, 4, 4});
    zone.setIsTrigger(true);
    zone.gameObject().addComponent<TriggerLog>();
    Rigidbody& player = floatingBody("Player", {0, 0, 0});
    player.gameObject().addComponent<CapsuleCollider>();
    steps(1);
    player.transform().setParent(&zone.transform());
    zone.transform().setPosition({0, 3, 0});
    steps(3);
    EXPECT_TRUE(near(player.transform().position(), {0, 3, 0}));
    player.transform().setParent(nullptr);
    player.transform().setPosition({10, 0, 0});
    steps(2);
    EXPECT_THAT(triggerJournal(), ElementsAre("Lift enter Player", "Lift exit Player"));
}

TEST_F(Hierarchy, QueriesReadTheLayerAsItIsNow) {
    GameObject& wall = box("Wall", {0, 0, 5}).gameObject();
    EXPECT_EQ(hitName({0, 0, 0}, Vector3::forward), "Wall");
    wall.setLayer(2);
    EXPECT_EQ(hitName({0, 0, 0}, Vector3::forward), "") << "now on Ignore Raycast";
    wall.setLayer(40);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, Vector3::forward, 100, Physics::AllLayers))
        << "a number outside 0 to 31 is on no layer";
    steps(1);
}

TEST_F(Hierarchy, ADynamicBodyUnderAMovingParentFollowsIt) {
    GameObject& platformObject = object("Platform", {0, 0, 0});
    Rigidbody& rb = floatingBody("Rider", {0, 1, 0});
    rb.gameObject().addComponent<SphereCollider>();
    rb.transform().setParent(&platformObject.transform());
    steps(1);
    platformObject.transform().setPosition({5, 0, 0});
    steps(1);
    EXPECT_TRUE(near(rb.transform().position(), {5, 1, 0}));
    EXPECT_EQ(hitName({5, 5, 0}, Vector3::down), "Rider");
}
