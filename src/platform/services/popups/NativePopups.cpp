/*
 * Draws the native popups as canvases of their own and reports each answer to the subscribers of
 * that popup's kind. The three public show functions all build their popup through `show`, which
 * registers it as open and may queue an answer from the device configuration. Button clicks and
 * queued answers meet in `answer`, which closes the popup, opens its link if the choice calls for
 * it and then tells the listeners. Queued answers are delivered by a system in the engine's Input
 * phase.
 */
#include "platform/services/popups/NativePopups.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/net/OpenUrl.h"
#include "platform/services/device/Device.h"
#include "platform/services/device/ServiceRecord.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

constexpr int kPopupSortingOrder = 30000; // above every canvas of the game: the OS draws on top
constexpr Vector2 kPanelSize{640, 320};
constexpr Vector2 kButtonSize{180, 64};
constexpr float kButtonGap = 24;
// Indexed by the value of PopupKind, so the order must match the enum. The same names are the keys
// under "popups" in device.json.
constexpr std::array<std::string_view, 3> kKindNames = {"rate", "dialog", "message"};
// The position is the value of MessageState, and casts go both ways, so the order here must follow
// that enum.
constexpr std::array<std::string_view, 7> kStateNames = {"OK",     "YES",      "NO",    "RATED",
                                                         "REMIND", "DECLINED", "CLOSED"};

int index(PopupKind kind) {
    return static_cast<int>(kind);
}

GameObject& child(GameObject& parent, std::string name, Vector2 size, Vector2 position) {
    GameObject& go = engine().createGameObject(std::move(name));
    go.transform().setParent(&parent.transform(), false);
    auto& rt = go.addComponent<RectTransform>();
    rt.sizeDelta = size;
    rt.anchoredPosition = position;
    return go;
}

Text& label(GameObject& go, const std::string& text, int fontSize) {
    auto& t = go.addComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    // Text that took touches would cover the button it labels and swallow its clicks.
    t.raycastTarget = false;
    return t;
}

} // namespace

// An unknown name gives false and leaves `out` untouched; the match is exact, capitals included.
bool messageStateFromName(std::string_view name, MessageState& out) {
    const auto it = std::find(kStateNames.begin(), kStateNames.end(), name);
    if (it == kStateNames.end()) return false;
    out = static_cast<MessageState>(it - kStateNames.begin());
    return true;
}

NativePopups::NativePopups(Engine& engine) : engine_(engine) {
    // The system captures `this`, so the destructor has to remove it before the object goes away.
    system_ = engine_.addSystem(FramePhase::Input, [this] { deliverPending(); });
}

NativePopups::~NativePopups() {
    engine_.removeSystem(system_);
}

int NativePopups::subscribe(PopupKind kind, Listener listener) {
    // The counter is shared with popup ids, so a number is never given to both a subscription and
    // a popup.
    const int id = nextId_++;
    subscribers_[index(kind)].push_back({id, std::move(listener)});
    return id;
}

void NativePopups::unsubscribe(PopupKind kind, int id) {
    std::erase_if(subscribers_[index(kind)], [id](const Subscriber& s) { return s.id == id; });
}

void NativePopups::showRateUs(const std::string& title, const std::string& message,
                              const std::string& rate, const std::string& remind,
                              const std::string& decline, const std::string& appLink) {
    show(PopupKind::RateUs, title, message,
         {{"Rate", rate, MessageState::RATED},
          {"Remind", remind, MessageState::REMIND},
          {"Decline", decline, MessageState::DECLINED}},
         appLink);
}

void NativePopups::showDialog(const std::string& title, const std::string& message,
                              const std::string& yes, const std::string& no,
                              const std::string& url) {
    show(PopupKind::Dialog, title, message,
         {{"Yes", yes, MessageState::YES}, {"No", no, MessageState::NO}}, url);
}

void NativePopups::showMessage(const std::string& title, const std::string& message,
                               const std::string& button) {
    // The button object is named "Retry" whatever label it shows, and pressing it answers OK.
    show(PopupKind::Message, title, message, {{"Retry", button, MessageState::OK}}, {});
}

std::size_t NativePopups::openCount() const {
    // An entry whose object was destroyed from outside stays in open_ but is not counted.
    return static_cast<std::size_t>(
        std::count_if(open_.begin(), open_.end(), [](const Open& o) { return o.object.get(); }));
}

void NativePopups::show(PopupKind kind, const std::string& title, const std::string& message,
                        const std::vector<Button>& buttons, const std::string& link) {
    const int id = nextId_++;
    ++shown_[index(kind)];
    printServiceRecord("popup", std::string(kKindNames[index(kind)]) + ": " + title);

    GameObject& root = engine_.createGameObject("NativePopup");
    // Without this a scene change would take the popup away unanswered.
    engine_.dontDestroyOnLoad(root);
    root.addComponent<Canvas>().sortingOrder = kPopupSortingOrder;
    // The shade covers the screen and takes every touch: the popup is modal.
    GameObject& shade = child(root, "Shade", {0, 0}, {0, 0});
    // Anchors in opposite corners with a size of zero stretch the shade over its whole parent.
    auto& shadeRect = *shade.getComponent<RectTransform>();
    shadeRect.anchorMin = {0, 0};
    shadeRect.anchorMax = {1, 1};
    shade.addComponent<Image>().color = Color{0, 0, 0, 0.5f};

    GameObject& panel = child(root, "Panel", kPanelSize, {0, 0});
    panel.addComponent<Image>().color = Color{0.96f, 0.96f, 0.96f, 1};
    label(child(panel, "Title", {kPanelSize.x - 40, 60}, {0, -110}), title, 30);
    label(child(panel, "Message", {kPanelSize.x - 40, 100}, {0, -30}), message, 20);
    // A row of n buttons has n - 1 gaps. Three buttons take 3 * 204 - 24 = 588, so the centres
    // start at -294 + 90 = -204 and go on to 0 and 204; two take 384 and sit at -102 and 102.
    const float row =
        static_cast<float>(buttons.size()) * (kButtonSize.x + kButtonGap) - kButtonGap;
    float x = -row / 2 + kButtonSize.x / 2;
    for (const Button& b : buttons) {
        GameObject& go = child(panel, b.name, kButtonSize, {x, 100});
        go.addComponent<Image>().color = Color{0.82f, 0.86f, 0.95f, 1};
        // The qualified name is needed because plain Button here means this class's description of
        // a button, not the UI component.
        auto& button = go.addComponent<platform::Button>();
        // Copied because `b` belongs to the caller's list, which is gone by the time of a click.
        // The click carries the id, and `answer` looks the popup up by it.
        const MessageState state = b.state;
        button.onClick.AddListener([this, id, state] { answer(id, state); });
        // An empty label leaves the button blank but still clickable.
        if (!b.label.empty()) label(child(go, "Label", kButtonSize, {0, 0}), b.label, 22);
        x += kButtonSize.x + kButtonGap;
    }
    open_.push_back({id, kind, Ref<GameObject>(root), link});

    // The run's configuration answers in the next frame, one configured answer per popup.
    auto& answers = engine_.service<Device>().config().popupAnswers;
    if (const auto it = answers.find(kKindNames[index(kind)]); it != answers.end()) {
        // Counts per kind across popups. With {"NO", "YES"} for dialogs the first gets NO, the
        // second YES and the third waits for a press.
        std::size_t& used = answersUsed_[static_cast<std::size_t>(index(kind))];
        if (used < it->second.size()) {
            MessageState state{};
            // The count moves on before the name is checked, so an unknown name uses up its place
            // too.
            const std::string& name = it->second[used++];
            if (messageStateFromName(name, state))
                pending_.push_back({id, state});
            else
                logError("device.json:/popups/" + std::string(kKindNames[index(kind)]) +
                         ": no answer is called \"" + name +
                         "\" (OK, YES, NO, RATED, REMIND, DECLINED, CLOSED); the popup waits "
                         "for a press of its button");
        }
    }
}

void NativePopups::answer(int popupId, MessageState state) {
    const auto it = std::find_if(open_.begin(), open_.end(),
                                 [popupId](const Open& o) { return o.id == popupId; });
    if (it == open_.end()) return; // answered already
    // Copied and removed before anything else runs: erase invalidates `it`, listeners may open new
    // popups, and a second answer to the same id must find nothing.
    const Open popup = *it;
    open_.erase(it);
    printServiceRecord("popup", std::string(kKindNames[index(popup.kind)]) + " answered " +
                                    std::string(kStateNames[static_cast<int>(state)]));
    // Only the agreeing answers follow the link, and they do so before the listeners hear of them.
    if ((state == MessageState::RATED || state == MessageState::YES) && !popup.link.empty())
        openUrl(popup.link);
    // A copy, so a listener may subscribe or unsubscribe during the loop. One removed meanwhile is
    // still called this time.
    const auto listeners = subscribers_[index(popup.kind)];
    for (const auto& s : listeners)
        s.listener(state);
    // At the end of the frame: the answer may come from a click on one of its own buttons.
    if (GameObject* go = popup.object.get()) Destroy(go);
    // Runs after the listeners, and for message popups only.
    if (popup.kind == PopupKind::Message && afterMessageAnswer) afterMessageAnswer();
}

void NativePopups::deliverPending() {
    if (pending_.empty()) return;
    // The queue is emptied first because a listener may show another popup, which can queue a new
    // answer. That one waits for the next run instead of changing the list being walked.
    const auto due = std::exchange(pending_, {});
    for (const Pending& p : due)
        answer(p.id, p.state);
}

} // namespace platform
