#include "interaction/ButtonRelays.h"

#include "core/UIManager.h"
#include "platform/core/GameObject.h"

namespace AS {

void ButtonEventsAssign::AssignEvents() {
    if (!Button)
        if (UIManager* ui = UIManager::Instance()) Button = ui->ActionButton;
    platform::Button* button = Button.get();
    if (!button) return;
    button->gameObject().SetActive(true);
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([self = platform::Ref<ButtonEventsAssign>(this)] {
        if (ButtonEventsAssign* b = self.get()) b->Events();
    });
}

void ButtonEventsAssign::Events() {
    const platform::Ref<ButtonEventsAssign> self(this);
    OnButtonClick.Invoke();
    if (!self) return;
    if (ConditionalTriggerEvents* c = ConditionalEvents.get()) c->OnEvent();
    if (!self) return;
    if (platform::Button* button = Button.get()) {
        button->onClick.RemoveAllListeners();
        button->gameObject().SetActive(false);
    }
}

} // namespace AS

void ButtonInvoker::OnClickInvokeButtton() {
    if (platform::Button* button = Button.get()) button->onClick.Invoke();
}
