#pragma once

// A conversation as scene data: its lines (each may start an action and fire an event), the
// speaker, the camera that frames it and its blends; and the component that hands it to the
// dialogue manager. Game code.

#include "interaction/ActionTrigger.h"
#include "interaction/HumanoidBehavior.h"
#include "platform/camera/CameraBlend.h"
#include "platform/camera/VirtualCameraBase.h"
#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"

#include <string>
#include <vector>

namespace AS {

struct Dialogue {
    std::string sentences; // one line, despite the name
    platform::Ref<ActionTrigger> Actions;
    platform::SceneEvent TriggerEvents;
};

struct Dialogues {
    platform::Ref<HumanoidBehavior> Human;
    bool AtEndDefaultState = true;
    std::vector<Dialogue> dialogue;
    platform::SceneEvent DialogueEndEvent;
    platform::Ref<platform::VirtualCameraBase> Focus; // required
    float FiledOfview = 22;
    platform::CameraBlendDefinition BlendModeStart;
    platform::CameraBlendDefinition BlendModeEnd;
};

inline void reflect(platform::StructFields<Dialogue>& f) {
    f.field("sentences", &Dialogue::sentences)
        .field("Actions", &Dialogue::Actions)
        .field("TriggerEvents", &Dialogue::TriggerEvents);
}
inline void reflect(platform::StructFields<Dialogues>& f) {
    f.field("Human", &Dialogues::Human)
        .field("AtEndDefaultState", &Dialogues::AtEndDefaultState)
        .field("dialogue", &Dialogues::dialogue)
        .field("DialogueEndEvent", &Dialogues::DialogueEndEvent)
        .field("Focus", &Dialogues::Focus)
        .field("FiledOfview", &Dialogues::FiledOfview)
        .field("BlendModeStart", &Dialogues::BlendModeStart)
        .field("BlendModeEnd", &Dialogues::BlendModeEnd);
}

class DialogueTrigger : public platform::Component {
public:
    bool isPlayer = false;
    Dialogues dialogues;

    // Fills the speaker for a player conversation, and switches the focus camera off until the
    // conversation starts.
    void Start() override;
    void TriggerDialogue();
};

} // namespace AS
