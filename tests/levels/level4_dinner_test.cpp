// Level 4, dinner: the plates from the counter to the dining table, the family sitting down, the
// shot of the table and their thanks.

#include "camera/CameraManager.h"
#include "core/GameManager.h"
#include "interaction/ActionTrigger.h"
#include "interaction/HumanoidBehavior.h"
#include "levels/level3to5_house.h"
#include "levels/player_refrence.h"
#include "platform/camera/CameraBrain.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform;

namespace {

class DinnerLevel : public levelplay::HouseLevel {
protected:
    // Scene paths below are built by appending to this, so the trailing slash has to stay.
    const std::string root = "Activities/Dinner/";
    // Follows the manager to its brain and on to the live camera, and gives an empty name when one
    // of the three is null, so the play callback can compare names even while no camera is live.
    std::string liveCamera() const {
        AS::CameraManager* cm = AS::CameraManager::Instance();
        CameraBrain* brain = cm ? cm->CameraBrain.get() : nullptr;
        VirtualCameraBase* live = brain ? brain->activeVirtualCamera() : nullptr;
        return live ? live->gameObject().name() : "";
    }
};

TEST_F(DinnerLevel, ThePlatesGoFromTheCounterToTheTableThenTheFamilySitsAndThanksThePlayer) {
    start(4);
    EXPECT_TRUE(object(root + "PlatesOnTheCounter").activeSelf());
    EXPECT_FALSE(object(root + "PlatesOnTheTable").activeSelf());

    // What happened, in the order it was first seen.
    std::vector<std::string> events;
    // Keeps just the first sighting of an event. The callback meets the same state again and
    // again, and repeats would make the list impossible to compare with a fixed sequence.
    const auto note = [&](const std::string& e) {
        if (std::find(events.begin(), events.end(), e) == events.end()) events.push_back(e);
    };
    const bool finished = play(4, 180, [&] {
        // The order of these checks counts when two states turn true between two calls: plates
        // taken and plates in hand may show up together and are then noted in the expected order.
        if (!object(root + "PlatesOnTheCounter").activeSelf()) note("plates taken");
        if (player_refrence::_instance()->plate1->activeSelf()) note("plates in hand");
        if (object(root + "PlatesOnTheTable").activeSelf()) note("plates on the table");
        if (liveCamera() == "TableCamera") note("table shot");
        if (AS::DialogueManager::Instance()->isDialoging) note("talk");
    });
    // Stops here if the level did not end, printing how many of the five events were seen.
    ASSERT_TRUE(finished) << events.size();
    EXPECT_EQ(events, (std::vector<std::string>{"plates taken", "plates in hand",
                                                "plates on the table", "table shot", "talk"}));
    EXPECT_FALSE(player_refrence::_instance()->plate1->activeSelf()) << "put down at the table";
    for (const char* who : {"Mom", "Dad", "Brother"}) {
        SCOPED_TRACE(who);
        const Vector3 seat = object(root + "Family/" + who + "Seat").transform().position();
        // The trigger's Behavior is the person who sits, so its position is compared with that
        // person's own seat, within 0.05 units.
        auto& sits = get<AS::ActionTrigger>(root + "Family/" + who + "SitsDown");
        ASSERT_TRUE(sits.Behavior);
        EXPECT_LT(Vector3::distance(sits.Behavior->transform().position(), seat), 0.05f)
            << "sat down at the table";
    }
    EXPECT_EQ(linesSeen(), (std::vector<std::string>{
                               "The table looks lovely. Thank you for carrying the plates!",
                               "It smells wonderful. Come and sit with us, let's eat!"}));
    EXPECT_FALSE(log.contains(LogLevel::Warning, ""));
    EXPECT_FALSE(log.contains(LogLevel::Error, ""));
}

} // namespace
