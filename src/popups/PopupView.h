#pragma once

// Decides when the native popups appear and what their answers do: the rate-us prompt two
// seconds after activation (once the main menu has been left and until a neutral build turns it
// off), the no-internet message while the network is unreachable (again after each "Retry"), and
// a yes/no dialog that scene events may show. Answers are only logged. Game code may include it.

#include "platform/core/Component.h"
#include "platform/services/popups/NativePopups.h"

using MessageState = platform::MessageState;

class PopupView : public platform::Component {
public:
    // True while no no-internet message waits for an answer.
    static bool internet;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void ShowRNow();
    void OnRatePopUp();
    void OnMessagePopUp();
    void OnDialogPopUp();

    void OnRateUSPopupComplete(MessageState state);
    void OnDialogPopupComplete(MessageState state);
    void OnMessagePopupComplete(MessageState state);

private:
    int subscriptions_[3] = {0, 0, 0};
};

void registerPopupTypes();
