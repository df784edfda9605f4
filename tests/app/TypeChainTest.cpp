/*
 * Compares the registered type information with real C++ inheritance, then checks the component
 * lookups built on it. The fixture registers the application's types before the engine starts; the
 * first test tries each creatable type against the others, and the second looks up components on
 * one object.
 */
#include "app/Registration.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class TypeChain : public qmtest::EngineFixture {
protected:
    void SetUp() override {
        app::registerAllTypes();
        EngineFixture::SetUp();
    }
};

// Component lookups trust the registered chain of bases instead of dynamic_cast, so every
// registered type must name its nearest registered base: the chain must say "is a" exactly
// where C++ does.
TEST_F(TypeChain, EveryRegisteredTypeNamesItsNearestRegisteredBase) {
    const auto all = types::all();
    for (const TypeInfo* type : all) {
        // A type without a factory has no instance to test, but it still takes part below as a
        // possible base.
        if (!type->create) continue;
        const std::unique_ptr<Component> instance = type->create();
        for (const TypeInfo* other : all) {
            if (!other->isInstance) continue;
            // For a Button, both sides must say yes to Selectable and no to Image.
            EXPECT_EQ(type->isA(*other), other->isInstance(*instance))
                << type->name << " is " << (other->isInstance(*instance) ? "" : "not ") << "a "
                << other->name << " in C++ but its registered chain says otherwise";
        }
    }
}

TEST_F(TypeChain, LookupsFindDerivedTypesAndSkipOthers) {
    GameObject& go = engine->createGameObject("Button");
    auto& image = go.addComponent<Image>();
    auto& button = go.addComponent<Button>();
    EXPECT_EQ(go.getComponent<Image>(), &image);
    EXPECT_EQ(go.getComponent<Selectable>(), &button) << "through the registered base";
    // The transform is there from creation, ahead of the added components, so it is the first
    // match for the common base.
    EXPECT_EQ(go.getComponent<Component>(), &go.transform());
    EXPECT_EQ(go.getComponent<Button>(), &button);
    // The transform, the image and the button.
    EXPECT_EQ(go.getComponents<Component>().size(), 3u);
    EXPECT_EQ(componentAs<Button>(image), nullptr);
}

} // namespace
