/*
 * Steps a video player through its clips, one per selectvedio call, and starts a timeline once
 * index reaches kEndIndex. Start shows clip 0 without touching index or num.
 */
#include "levels/tune_your_chaneel.h"

#include "levels/SceneObjects.h"
#include "platform/core/Log.h"

#include <string>

void tune_your_chaneel::Start() {
    show(0);
}

void tune_your_chaneel::show(int clip) {
    platform::VideoPlayer* player = videoplayer.get();
    if (!player) return;
    if (clip < 0 || clip >= static_cast<int>(clips.size())) {
        platform::logWarning("tune_your_chaneel on \"" + gameObject().name() + "\": no clip " +
                             std::to_string(clip) + " (it has " + std::to_string(clips.size()) +
                             "); the screen keeps its clip. Give it at least " +
                             std::to_string(kEndIndex) + " clips.");
        return;
    }
    player->clip = clips[static_cast<std::size_t>(clip)];
}

void tune_your_chaneel::selectvedio() {
    // The label shows num after the increment, while the clip is chosen by index before its own.
    num += 1;
    show(index);
    if (platform::Text* label = channel_text.get()) label->setText(std::to_string(num));
    index += 1;
    // Tested for equality, so the cutscene is scheduled only on the press that brings index
    // exactly to kEndIndex, not on later ones.
    if (index == kEndIndex) {
        levels::setActive(text, false);
        levels::setActive(TXT, false);
        levels::setActive(button, false);
        Invoke("play", kCutsceneDelay);
    }
}

void tune_your_chaneel::play() {
    levels::setActive(text, false);
    levels::setActive(cam, false);
    if (AS::TimelineController* t = timeline.get()) t->Play();
}
