/*
 * Shows native popups and handles their answers. Enabling the component subscribes one handler per
 * popup kind and disabling it takes them off again; Start schedules the rate prompt and Update
 * watches the network. The static flag internet links the two sides of the message: Update clears
 * it once the message is up, and the callback set in OnEnable raises it after an answer. The rate
 * and dialog answers lead to a log line at most.
 */
#include "popups/PopupView.h"

#include "core/ServiceCalls.h"
#include "moreapps/StoreLinks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeBuilder.h"
#include "platform/services/device/Device.h"

// Starts true so that a missing network in the first frame already brings the message up.
bool PopupView::internet = true;

namespace {

constexpr float kRateUsDelay = 2; // seconds after activation
// The page the dialog offers; the dialog names the studio's other game.
constexpr const char* kDialogUrl = "https://play.google.com/store/apps/developer?id=Orbwright";

platform::NativePopups& popups() {
    return platform::engine().service<platform::NativePopups>();
}

} // namespace

// Each slot of subscriptions_ belongs to one kind: 0 rate, 1 dialog, 2 message. The handlers
// capture this, so they must be taken off before the component goes away; afterMessageAnswer
// touches only the static flag and stays set.
void PopupView::OnEnable() {
    using platform::PopupKind;
    auto& plugin = popups();
    subscriptions_[0] =
        plugin.subscribe(PopupKind::RateUs, [this](MessageState s) { OnRateUSPopupComplete(s); });
    subscriptions_[1] =
        plugin.subscribe(PopupKind::Dialog, [this](MessageState s) { OnDialogPopupComplete(s); });
    subscriptions_[2] =
        plugin.subscribe(PopupKind::Message, [this](MessageState s) { OnMessagePopupComplete(s); });
    // The game's part of the message popup's answer: the frame check may show it again.
    plugin.afterMessageAnswer = [] { PopupView::internet = true; };
}

void PopupView::OnDisable() {
    using platform::PopupKind;
    auto& plugin = popups();
    plugin.unsubscribe(PopupKind::RateUs, subscriptions_[0]);
    plugin.unsubscribe(PopupKind::Dialog, subscriptions_[1]);
    plugin.unsubscribe(PopupKind::Message, subscriptions_[2]);
}

void PopupView::Start() {
    Invoke("ShowRNow", kRateUsDelay);
}

// With internet false the test stops before the reachability call, so an outage of many frames
// puts up one message until it is answered.
void PopupView::Update() {
    if (internet && !platform::engine().service<platform::Device>().internetReachable()) {
        OnMessagePopUp();
        internet = false;
    }
}

// Both stored numbers must fit when the delay ends, not when it starts: POP 1 with MGRU 1 shows
// nothing.
void PopupView::ShowRNow() {
    auto& settings = platform::engine().settings();
    if (settings.getInt("POP") == 1 && settings.getInt("MGRU") == 0) OnRatePopUp();
}

void PopupView::OnRatePopUp() {
    const std::string link = storeLinkFor(runningPackage());
    popups().showRateUs("Like this game?",
                        "Please take a moment to rate it. Thanks for your support!", "Rate Now",
                        "Later", "", link);
    AS::guardServiceCall([] {
        if (const auto& log = AS::serviceHooks().logScreen) log("RUR");
    });
}

void PopupView::OnMessagePopUp() {
    popups().showMessage("No Internet!", "Please connect to internet and try again.", "Retry");
}

void PopupView::OnDialogPopUp() {
    popups().showDialog("Orbwright", "Do you wants to know about Orbwright", "Yes", "No",
                        kDialogUrl);
}

void PopupView::OnRateUSPopupComplete(MessageState state) {
    if (state == MessageState::RATED)
        platform::logInfo("Rate Button pressed");
    else if (state == MessageState::REMIND)
        platform::logInfo("Remind Button pressed");
    else if (state == MessageState::DECLINED)
        platform::logInfo("Declined Button pressed");
}

void PopupView::OnDialogPopupComplete(MessageState state) {
    if (state == MessageState::NO)
        platform::logInfo("No button pressed");
    else if (state == MessageState::YES)
        platform::logInfo("Yes button pressed");
}

// Whatever the state, this only logs; raising internet again is left to afterMessageAnswer.
void PopupView::OnMessagePopupComplete(MessageState) {
    platform::logInfo("Ok button Clicked");
}

void registerPopupTypes() {
    platform::registerType<PopupView, platform::Component>("PopupView")
        .staticField("internet", &PopupView::internet)
        .method("ShowRNow", &PopupView::ShowRNow)
        .method("OnRatePopUp", &PopupView::OnRatePopUp)
        .method("OnMessagePopUp", &PopupView::OnMessagePopUp)
        .method("OnDialogPopUp", &PopupView::OnDialogPopUp);
}
