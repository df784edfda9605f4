#pragma once

// The options panel: tabs of rows (sound, keys, controls, picture, accessibility) built from the
// option table when the panel wakes, a reset-to-defaults and a back button, all UI-kit buttons
// drawn in the game's look. Every change goes to the engine's OptionsStore at once. Mouse: the
// buttons. Keyboard and controller: "UI Up"/"UI Down" move between rows, "UI Left"/"UI Right"
// step a value or move between a row's buttons, "Submit" presses, "Cancel" goes back (or cancels
// a key capture). Rebinding asks the input kit for the next key or button; one that another
// action has is offered as a swap ("Swap" / "Keep"). Game code only.
//
// The prefab (assets/prefabs/Options.prefab.json) holds the frame: `Panel` with `Tabs/<Tab>`,
// `Rows`, `Focus` (the highlight moved behind the focused button), `Message`, `Reset`, `Back` and
// `Confirm` (the swap question: `Text`, `Swap`, `Keep`); the rows are made under
// `Rows/<Tab>/<Option>/...` (`Less`, `More`, `Value`, `Key1`, `Key2`, `Pad`).

#include "options/GameOptions.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneEvent.h"
#include "platform/input/Bindings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class GameObject;
class Text;
} // namespace platform

namespace options {

class OptionsPanel : public platform::Component {
public:
    int rowFontSize = 24;         // canvas units, at the normal text size
    float rowHeight = 42;         // canvas units
    platform::SceneEvent onClose; // after Back (the pause panel or menu takes over again)

    void Open();  // shows the panel on its first tab, the focus on its first row
    void Close(); // hides it; an open capture is cancelled
    void ResetToDefaults();
    void ShowTab(int tab);
    void Swap(); // accepts the offered swap
    void Keep(); // declines it

    // The focused button ("Rows/Sound/MusicVolume/More"), for tests and the scenario probes.
    std::string focusedPath() const;
    const std::string& message() const { return message_; }

    void Awake() override;
    void Update() override;

private:
    struct Control {
        platform::Ref<platform::Button> button;
        std::function<void()> press;   // Submit or a click
        std::function<void(int)> step; // Left / Right on a value row; empty: move between buttons
    };
    struct Row {
        platform::Ref<platform::GameObject> object;
        std::vector<Control> controls;
        std::function<void()> refresh; // rewrites the shown values
    };
    struct Tab {
        std::string name;
        platform::Ref<platform::GameObject> page;
        platform::Ref<platform::Button> button;
        std::vector<Row> rows;
    };
    struct Capture {
        platform::BindDevice device;
        platform::BindAction action;
        int slot = 0;
        std::optional<std::string> input; // set once pressed, while a swap is offered
    };

    void build();
    platform::GameObject* child(const std::string& path) const;
    Row& addRow(Tab& tab, const std::string& id, const std::string& label);
    platform::Button& addButton(platform::GameObject& parent, const std::string& name, float x0,
                                float x1, std::function<void()> press);
    platform::Text& addLabel(platform::GameObject& parent, const std::string& name, float x0,
                             float x1, const std::string& text);
    void stepperRow(Tab& tab, const std::string& id, const std::string& label,
                    std::function<int&(GameOptions&)> field, IntRange range,
                    std::function<std::string(int)> show);
    void toggleRow(Tab& tab, const std::string& id, const std::string& label,
                   std::function<bool&(GameOptions&)> field);
    void choiceRow(Tab& tab, const std::string& id, const std::string& label,
                   std::function<int(const GameOptions&)> get,
                   std::function<void(GameOptions&, int)> set, std::vector<std::string> names);
    void sensitivityRow(Tab& tab, const std::string& id, const std::string& label,
                        std::function<float&(GameOptions&)> field);
    void bindingRow(Tab& tab, platform::BindAction action);

    void change(const std::function<void(GameOptions&)>& edit);
    void beginCapture(platform::BindDevice device, platform::BindAction action, int slot);
    void finishCapture(const std::string& input);
    void refresh();
    void moveFocus(int rows, int columns);
    void placeFocus();
    void setMessage(std::string text);
    void showConfirm(bool on);
    Control* focusedControl();

    bool built_ = false;
    std::vector<Tab> tabs_;
    std::vector<Control> footer_; // Reset, Back
    int tab_ = 0;
    int row_ = 0; // -1: the tabs, rows.size(): the footer
    int column_ = 0;
    std::optional<Capture> capture_;
    std::uint64_t shownVersion_ = 0;
    std::string message_;
    platform::Ref<platform::GameObject> focus_;
    platform::Ref<platform::Text> messageText_;
    platform::Ref<platform::GameObject> confirm_;
    platform::Ref<platform::Text> confirmText_;
    std::vector<platform::Ref<platform::Text>> texts_; // every label made, for the text size
};

void registerOptionsTypes();

} // namespace options
