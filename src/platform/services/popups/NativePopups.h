#pragma once

// The native popup plugin: rate-us, message and yes/no popups of the operating system, with
// three completion events that report the button pressed. The simulator builds each popup as a
// modal dialog of UI-kit objects (a full-screen shade, a panel, title and message texts and one
// button per answer) on a canvas above every other, kept across scene loads, so the desktop
// front end draws it and a scenario answers it with a click ("NativePopup/Panel/Retry"). The
// run's device configuration may answer it instead (see Device.h): the answer then arrives in
// the next frame's input phase. Any code may include this header.

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Engine;
class GameObject;

// The answer a popup reports.
enum class MessageState : std::uint8_t {
    OK = 0,
    YES = 1,
    NO = 2,
    RATED = 3,
    REMIND = 4,
    DECLINED = 5,
    CLOSED = 6
};
// The state for its name ("OK", "RATED" ...), false for an unknown name.
bool messageStateFromName(std::string_view name, MessageState& out);

enum class PopupKind : std::uint8_t { RateUs, Dialog, Message };

// The per-engine plugin (an engine service).
class NativePopups {
public:
    explicit NativePopups(Engine& engine);
    ~NativePopups();
    NativePopups(const NativePopups&) = delete;
    NativePopups& operator=(const NativePopups&) = delete;

    using Listener = std::function<void(MessageState)>;
    // Completion events, one per kind: listeners run in the order they subscribed; one that
    // unsubscribes during a delivery still gets that delivery. Returns an id for unsubscribe.
    int subscribe(PopupKind kind, Listener listener);
    void unsubscribe(PopupKind kind, int id);

    // Shows the popup at once. Rate-us: buttons Rate (RATED: opens appLink), Remind (REMIND),
    // Decline (DECLINED; an empty label draws a button without text). Dialog: Yes (YES: opens
    // url), No (NO). Message: one button, named Retry in the object tree, answering OK.
    void showRateUs(const std::string& title, const std::string& message, const std::string& rate,
                    const std::string& remind, const std::string& decline,
                    const std::string& appLink);
    void showDialog(const std::string& title, const std::string& message, const std::string& yes,
                    const std::string& no, const std::string& url);
    void showMessage(const std::string& title, const std::string& message,
                     const std::string& button);

    // Runs after a message popup's answer was reported and its object destroyed: the game's
    // extension of the plugin's answer handling.
    std::function<void()> afterMessageAnswer;

    // Popups waiting for an answer, and how many of each kind were shown this run.
    std::size_t openCount() const;
    int shownCount(PopupKind kind) const { return shown_[static_cast<int>(kind)]; }

private:
    struct Open {
        int id = 0;
        PopupKind kind{};
        Ref<GameObject> object;
        std::string link; // opened by the rate / yes answer
    };
    struct Pending {
        int id = 0;
        MessageState state{};
    };
    struct Subscriber {
        int id = 0;
        Listener listener;
    };
    struct Button {
        const char* name;
        std::string label;
        MessageState state;
    };

    void show(PopupKind kind, const std::string& title, const std::string& message,
              const std::vector<Button>& buttons, const std::string& link);
    void answer(int popupId, MessageState state);
    void deliverPending();

    Engine& engine_;
    int system_ = -1;
    int nextId_ = 1;
    std::vector<Open> open_;
    std::vector<Pending> pending_;
    std::vector<Subscriber> subscribers_[3];
    int shown_[3] = {0, 0, 0};
    std::vector<std::size_t> answersUsed_ = std::vector<std::size_t>(3, 0);
};

} // namespace platform
