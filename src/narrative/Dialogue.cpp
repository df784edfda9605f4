/*
 * Readies a scene's conversation at start and passes it to the current DialogueManager on request;
 * without a manager the request is dropped.
 */
#include "narrative/Dialogue.h"

#include "core/GameManager.h"
#include "narrative/DialogueManager.h"
#include "platform/core/GameObject.h"

namespace AS {

void DialogueTrigger::Start() {
    // A speaker already set on the trigger is kept.
    if (isPlayer && !dialogues.Human)
        if (GameManager* gm = GameManager::Instance())
            if (platform::Animator* player = gm->Player.get())
                dialogues.Human = player->getComponent<HumanoidBehavior>();
    if (platform::VirtualCameraBase* focus = dialogues.Focus.get())
        focus->gameObject().SetActive(false);
}

void DialogueTrigger::TriggerDialogue() {
    if (DialogueManager* manager = DialogueManager::Instance()) manager->StartDialogue(dialogues);
}

} // namespace AS
