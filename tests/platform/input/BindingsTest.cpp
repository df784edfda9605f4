// The binding table: swaps keep every input to one action, and the hint names what is bound.

#include "platform/input/Bindings.h"

#include "support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

std::string keyAt(const InputBindings& b, BindAction a, int slot) {
    return b.keys[static_cast<std::size_t>(a)][static_cast<std::size_t>(slot)];
}

TEST(Bindings, ATakenInputSwapsAndARefusedOneChangesNothing) {
    InputBindings b = defaultBindings();
    ASSERT_TRUE(bindInput(b, BindDevice::Keyboard, BindAction::Jump, 0, "W"));
    EXPECT_EQ(keyAt(b, BindAction::Jump, 0), "W");
    EXPECT_EQ(keyAt(b, BindAction::MoveForward, 0), "Space") << "the old key went to the other";
    ASSERT_TRUE(bindInput(b, BindDevice::Keyboard, BindAction::Skip, 1, "Up"));
    EXPECT_EQ(keyAt(b, BindAction::MoveForward, 1), "") << "Skip had nothing in that slot";
    EXPECT_FALSE(findConflict(b, BindDevice::Keyboard, BindAction::Skip, 1, "Up"));
    ASSERT_TRUE(bindInput(b, BindDevice::Keyboard, BindAction::Run, 1, "Left Shift"));
    EXPECT_EQ(keyAt(b, BindAction::Run, 0), "Right Shift") << "a swap within one action";

    const InputBindings before = b;
    EXPECT_FALSE(bindInput(b, BindDevice::Keyboard, BindAction::Jump, 0, "Left Stick"));
    EXPECT_FALSE(bindInput(b, BindDevice::Controller, BindAction::Jump, 0, "Right Stick"));
    EXPECT_FALSE(bindInput(b, BindDevice::Controller, BindAction::Look, 0, "A"));
    EXPECT_FALSE(bindInput(b, BindDevice::Controller, BindAction::MoveBack, 0, "A"));
    EXPECT_EQ(b, before);
    ASSERT_TRUE(bindInput(b, BindDevice::Controller, BindAction::Look, 0, "Left Stick"));
    EXPECT_EQ(b.pad[static_cast<std::size_t>(BindAction::MoveForward)], "Right Stick");
}

TEST(Bindings, TheHintNamesTheFirstInputOfEachAction) {
    InputBindings b = defaultBindings();
    EXPECT_EQ(controlsHint(b), "WASD: move   Right mouse: look   Space: jump   Shift: run   "
                               "E: action   Esc: pause   Tab: skip");
    bindInput(b, BindDevice::Keyboard, BindAction::MoveForward, 0, "Up");
    bindInput(b, BindDevice::Keyboard, BindAction::Jump, 0, "Mouse Middle");
    EXPECT_EQ(controlsHint(b), "Up A S D: move   Right mouse: look   Middle mouse: jump   Shift: "
                               "run   E: action   Esc: pause   Tab: skip");
    EXPECT_EQ(keysText(b, BindAction::MoveForward), "Up / W");
}

using BindingsService = qmtest::EngineFixture;

TEST_F(BindingsService, ACaptureTakesOnePressOfItsDeviceOnly) {
    auto& s = engine->service<InputBindingsService>();
    EXPECT_FALSE(s.offerCaptured(BindDevice::Keyboard, "K"));
    s.beginCapture(BindDevice::Controller);
    EXPECT_FALSE(s.offerCaptured(BindDevice::Keyboard, "K"));
    EXPECT_TRUE(s.offerCaptured(BindDevice::Controller, "Y"));
    EXPECT_FALSE(s.capturing());
    EXPECT_EQ(s.takeCaptured(), "Y");
    EXPECT_EQ(s.takeCaptured(), std::nullopt);
}

} // namespace
