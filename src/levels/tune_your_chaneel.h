#pragma once

// The television tuner: each press of the next-channel button shows the next clip and its
// channel number; the fifth press hides the tuning UI and, half a second later, starts the
// closing cutscene. `index` and `num` only grow. Game code.

#include "narrative/Cutscene.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/rendering/VideoPlayer.h"
#include "platform/ui/Text.h"

#include <vector>

class tune_your_chaneel : public platform::Component {
public:
    // The clip index that ends tuning: clips 1 to 5 are the five channels.
    static constexpr int kEndIndex = 6;
    static constexpr float kCutsceneDelay = 0.5f; // seconds between the last press and the cutscene

    platform::Ref<platform::VideoPlayer> videoplayer;
    // Index 0 is shown first; a press whose clip is missing shows nothing new (logged).
    std::vector<platform::VideoClip> clips;
    int index = 1; // the clip to show next
    platform::Ref<platform::GameObject> button;
    platform::Ref<platform::GameObject> text;
    platform::Ref<platform::GameObject> cam;
    platform::Ref<platform::GameObject> TXT;
    platform::Ref<AS::TimelineController> timeline;
    platform::Ref<platform::Text> channel_text;
    int num = 0; // the channel number shown

    void Start() override;
    void selectvedio();
    void play();

private:
    void show(int clip);
};
