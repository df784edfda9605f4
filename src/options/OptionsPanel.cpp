/*
 * Builds the options screen's rows in code, under the frame found on its own game object, and runs
 * it by mouse, keyboard and controller. The rows keep no values: their buttons go through change,
 * which edits a copy of the store's options, sets it and calls refresh, and refresh reads the
 * store again. Focus is a tab, row and column that focusedControl turns into a control and
 * placeFocus into a highlight. Rebinding goes from beginCapture through Update to finishCapture,
 * then ends in Swap or Keep. build must have filled tabs_ before tabs can be shown or focus moved;
 * until then those methods return early.
 */
#include "options/OptionsPanel.h"

#include "options/OptionsBaseline.h"
#include "options/OptionsStore.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeBuilder.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace options {

using platform::engine;
namespace {

using platform::BindAction;
using platform::BindDevice;

const platform::Color kButtonColor{0.2f, 0.45f, 0.7f, 1};   // the game's buttons
const platform::Color kSelectedTab{0.95f, 0.62f, 0.15f, 1}; // the tab shown
const platform::Color kLabelColor{1, 1, 1, 1};
const platform::Color kValueBack{0.12f, 0.16f, 0.24f, 1}; // behind a value
const platform::Color kWaiting{0.85f, 0.3f, 0.25f, 1};    // a binding waiting for its key
// Taken off the row's height, not added between rows: at the default rowHeight of 42 a row is 36
// units high and the next one starts 42 further on.
constexpr float kRowGap = 6;                              // canvas units between rows
constexpr float kButtonGap = 8;                           // between the buttons of a row
constexpr float kFocusMargin = 5; // the highlight stands out round the focused button
// Room kept for the column headings of the Keys tab; addRow shifts that tab's rows by this much.
constexpr float kHeaderHeight = 34;
// 0 would keep the panel's text at one size, 1 would grow it as fast as the game's.
constexpr float kPanelTextGrowth = 0.5f;
// Where a row's parts lie, as fractions of its width.
constexpr float kLabelEnd = 0.4f, kValueStart = 0.42f, kRowEnd = 0.97f;

// The position here is the tab's number: build picks tabs_[0] to tabs_[4] by it and kKeysTab must
// stay the index of "Keys". The strings also name the pages made under Rows and the buttons looked
// up under Panel/Tabs, so renaming one means renaming the prefab's button too.
const char* const kTabNames[] = {"Sound", "Keys", "Controls", "Picture", "Accessibility"};
constexpr int kKeysTab = 1;

// Spans the parent's full height and the fraction x0 to x1 of its width. The anchors set the span
// and the negative sizeDelta takes kButtonGap off the width; with the pivot in the middle, 4 units
// go from either side, so neighbours sharing an edge end up 8 apart.
platform::RectTransform& stretch(platform::GameObject& go, float x0, float x1) {
    auto* r = go.getComponent<platform::RectTransform>();
    if (!r) r = &go.addComponent<platform::RectTransform>();
    r->anchorMin = {x0, 0};
    r->anchorMax = {x1, 1};
    r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {0, 0};
    r->sizeDelta = {-kButtonGap, 0};
    return *r;
}

std::string percent(int v) {
    return std::to_string(v) + " %";
}

// Gives "+5" for 5, "0" for 0 and "-5" for -5; to_string already writes the minus.
std::string signedDegrees(int v) {
    return (v > 0 ? "+" : "") + std::to_string(v);
}

// One decimal place, matching the tenths that sensitivityRow steps by: 1.2 gives "1.2 x".
std::string sensitivityText(float v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%.1f x", static_cast<double>(v));
    return buffer;
}

} // namespace

// Walks down one name per step from this object, so "Panel/Rows" looks for Panel among the
// children and then for Rows among Panel's. A missing name ends the walk with null, which callers
// must expect. Among siblings of the same name the last one is taken.
platform::GameObject* OptionsPanel::child(const std::string& path) const {
    platform::Transform* t = &gameObject().transform();
    std::size_t at = 0;
    while (t && at <= path.size()) {
        // With no further slash, find gives npos and min turns it into the path's length, so the
        // last name runs to the end and the next start lies past it, which ends the loop.
        const std::size_t slash = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, slash - at);
        platform::Transform* next = nullptr;
        for (platform::Transform* c : t->children())
            if (c->gameObject().name() == name) next = c;
        t = next;
        at = slash + 1;
    }
    return t ? &t->gameObject() : nullptr;
}

// Makes a text object over part of the parent's width and records it in texts_, through which
// refresh later resizes it. Text made some other way would keep its size when the text size option
// changes.
platform::Text& OptionsPanel::addLabel(platform::GameObject& parent, const std::string& name,
                                       float x0, float x1, const std::string& text) {
    auto& go = platform::createGameObjectIn(*parent.scene(), name);
    go.transform().setParent(&parent.transform(), false);
    stretch(go, x0, x1);
    auto& label = go.addComponent<platform::Text>();
    label.text = text;
    label.color = kLabelColor;
    label.fontSize = rowFontSize;
    // The label also lies on top of buttons, where it must not take the pointer from the button
    // beneath it.
    label.raycastTarget = false;
    texts_.emplace_back(&label);
    return label;
}

// Makes a button whose caption starts empty; the caller or the row's refresh fills it in through
// the Text child. The Image is what bindingRow later recolours while it waits for a key.
platform::Button& OptionsPanel::addButton(platform::GameObject& parent, const std::string& name,
                                          float x0, float x1, std::function<void()> press) {
    auto& go = platform::createGameObjectIn(*parent.scene(), name);
    go.transform().setParent(&parent.transform(), false);
    stretch(go, x0, x1);
    go.addComponent<platform::Image>().color = kButtonColor;
    auto& button = go.addComponent<platform::Button>();
    button.onClick.AddListener(std::move(press));
    // addLabel leaves a gap at the sides through stretch; the zero sizeDelta removes it, so the
    // caption covers the whole button.
    addLabel(go, "Label", 0, 1, "")
        .gameObject()
        .getComponent<platform::RectTransform>()
        ->sizeDelta = {0, 0};
    return button;
}

// Appends an empty row with its label; the caller adds the controls and the refresh function. The
// reference points into tab.rows, so it holds just until the next row is added to that tab, and
// callbacks that outlive the call must capture Refs or values instead of the Row.
OptionsPanel::Row& OptionsPanel::addRow(Tab& tab, const std::string& id, const std::string& label) {
    platform::GameObject* page = tab.page.get();
    auto& go = platform::createGameObjectIn(*page->scene(), id);
    go.transform().setParent(&page->transform(), false);
    auto& r = go.addComponent<platform::RectTransform>();
    // The offset comes from the rows already there, so rows appear in the order they are added. On
    // the Keys tab the third row starts at 34 + 2 * 42 = 118 with the default height, on another
    // tab at 84.
    const float top = (static_cast<int>(tab.name == kTabNames[kKeysTab]) * kHeaderHeight) +
                      static_cast<float>(tab.rows.size()) * rowHeight;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 0};
    r.pivot = {0.5f, 0};
    r.anchoredPosition = {0, top};
    r.sizeDelta = {0, rowHeight - kRowGap};
    addLabel(go, "Label", 0, kLabelEnd, label);
    tab.rows.push_back({platform::Ref<platform::GameObject>(&go), {}, {}});
    return tab.rows.back();
}

// The one way the panel edits options. The edit works on a copy, so the store sees a finished set
// of options in a single call, and the refresh that follows records the new version, so Update
// does not redraw again for it.
void OptionsPanel::change(const std::function<void(GameOptions&)>& edit) {
    auto& store = engine().service<OptionsStore>();
    GameOptions o = store.current();
    edit(o);
    store.set(o);
    refresh();
}

// A row with "<" and ">" round a value. field must return a reference into the options it is
// given, since the step writes through it; show turns the number into text.
void OptionsPanel::stepperRow(Tab& tab, const std::string& id, const std::string& label,
                              std::function<int&(GameOptions&)> field, IntRange range,
                              std::function<std::string(int)> show) {
    Row& row = addRow(tab, id, label);
    platform::GameObject& go = *row.object.get();
    const float w = kRowEnd - kValueStart;
    // Steps stop at the ends of the range instead of wrapping; a value that a whole step would
    // carry past the end lands on the end.
    const auto step = [this, field, range](int by) {
        change([&](GameOptions& o) {
            int& v = field(o);
            v = std::clamp(v + by * range.step, range.min, range.max);
        });
    };
    // The frame cap is recognised by its range alone, so another row given the same minimum and
    // maximum would get the "none" step as well.
    const auto frameCap = range.min == kFrameCapRange.min && range.max == kFrameCapRange.max;
    // The frame cap has "none" below its lowest value: stepping down from 30 turns it off.
    const auto capStep = [this](int by) {
        // With a minimum of 30, going up from none gives 30, going down from none stays at none,
        // and going up near the top stops at the maximum. A plain clamp could not reach 0, which
        // lies outside the range.
        change([&](GameOptions& o) {
            if (o.frameCap == 0)
                o.frameCap = by > 0 ? kFrameCapRange.min : 0;
            else if (o.frameCap + by * kFrameCapRange.step < kFrameCapRange.min)
                o.frameCap = 0;
            else
                o.frameCap = std::min(o.frameCap + by * kFrameCapRange.step, kFrameCapRange.max);
        });
    };
    const std::function<void(int)> stepper =
        frameCap ? std::function<void(int)>(capStep) : std::function<void(int)>(step);
    // With w = 0.55 the "<" button covers 0.42 to 0.519 of the row, the value runs on to 0.871 and
    // the ">" button ends at 0.97.
    auto& less =
        addButton(go, "Less", kValueStart, kValueStart + w * 0.18f, [stepper] { stepper(-1); });
    auto& value = addLabel(go, "Value", kValueStart + w * 0.18f, kValueStart + w * 0.82f, "");
    auto& more = addButton(go, "More", kValueStart + w * 0.82f, kRowEnd, [stepper] { stepper(1); });
    less.gameObject().getComponentInChildren<platform::Text>(true)->text = "<";
    more.gameObject().getComponentInChildren<platform::Text>(true)->text = ">";
    // Both controls carry the same stepper, so Left and Right change the value whichever of the
    // two has the focus, while Submit steps in the direction of the focused button.
    row.controls.push_back(
        {platform::Ref<platform::Button>(&less), [stepper] { stepper(-1); }, stepper});
    row.controls.push_back(
        {platform::Ref<platform::Button>(&more), [stepper] { stepper(1); }, stepper});
    const platform::Ref<platform::Text> shown(&value);
    // Works on a copy because field wants a mutable reference; nothing is written back to the
    // store here. The Ref is checked since the text object may be gone.
    row.refresh = [this, shown, field, show] {
        GameOptions o = engine().service<OptionsStore>().current();
        if (platform::Text* t = shown.get()) t->text = show(field(o));
    };
}

// Shows one of several names for an option that is not an int. get must return an index from 0 to
// names.size() - 1, as the name is looked up without a check, and set stores the index back.
void OptionsPanel::choiceRow(Tab& tab, const std::string& id, const std::string& label,
                             std::function<int(const GameOptions&)> get,
                             std::function<void(GameOptions&, int)> set,
                             std::vector<std::string> names) {
    // A stepper over the names' indices.
    const int last = static_cast<int>(names.size()) - 1;
    // stepperRow needs an int to refer to, but the option is read through get, so this shared int
    // stands in. The lambda refills it from the options at each call, which is enough for showing
    // the value.
    auto holder = std::make_shared<int>(0);
    stepperRow(
        tab, id, label,
        [holder, get, set](GameOptions& o) -> int& {
            *holder = get(o);
            return *holder;
        },
        {0, last, 1}, [names](int i) { return names[static_cast<std::size_t>(i)]; });
    // The stepper edits the holder; write it back through `set` after each step.
    Row& row = tab.rows.back();
    // The presses made by stepperRow would change just the holder and leave the option as it was,
    // so press, step and the click listener are all replaced. The old listener has to be removed
    // first, or a click would run both.
    for (Control& c : row.controls) {
        const int by = c.button->gameObject().name() == "Less" ? -1 : 1;
        const auto stepTo = [this, get, set, last](int dir) {
            // Reads the index afresh from the options being edited, not from the holder. With
            // three names, a step up from index 2 stays at 2.
            change([&](GameOptions& o) { set(o, std::clamp(get(o) + dir, 0, last)); });
        };
        c.press = [stepTo, by] { stepTo(by); };
        c.step = stepTo;
        c.button->onClick.RemoveAllListeners();
        c.button->onClick.AddListener(c.press);
    }
}

// A single button showing "On" or "Off". A click or Submit flips the value, whereas Right sets it
// on and Left sets it off whatever it was.
void OptionsPanel::toggleRow(Tab& tab, const std::string& id, const std::string& label,
                             std::function<bool&(GameOptions&)> field) {
    Row& row = addRow(tab, id, label);
    const auto flip = [this, field] { change([&](GameOptions& o) { field(o) = !field(o); }); };
    auto& button = addButton(*row.object.get(), "Value", kValueStart, kRowEnd, flip);
    row.controls.push_back({platform::Ref<platform::Button>(&button), flip, [this, field](int by) {
                                change([&](GameOptions& o) { field(o) = by > 0; });
                            }});
    const platform::Ref<platform::Button> ref(&button);
    row.refresh = [this, ref, field] {
        GameOptions o = engine().service<OptionsStore>().current();
        if (platform::Button* b = ref.get())
            b->gameObject().getComponentInChildren<platform::Text>(true)->text =
                field(o) ? "On" : "Off";
    };
}

// Shows a float through stepperRow's int by counting in tenths, with the callbacks replaced
// afterwards for the same reason as in choiceRow: the holder is no part of the options.
void OptionsPanel::sensitivityRow(Tab& tab, const std::string& id, const std::string& label,
                                  std::function<float&(GameOptions&)> field) {
    // Tenths, stepped by one tenth from 0.1 to 3.
    auto holder = std::make_shared<int>(0);
    stepperRow(
        tab, id, label,
        [holder, field](GameOptions& o) -> int& {
            *holder = static_cast<int>(std::lround(field(o) * 10));
            return *holder;
        },
        {1, 30, 1}, [](int tenths) { return sensitivityText(static_cast<float>(tenths) / 10); });
    for (Control& c : tab.rows.back().controls) {
        const int by = c.button->gameObject().name() == "Less" ? -1 : 1;
        const auto stepTo = [this, field](int dir) {
            change([&](GameOptions& o) {
                // From 1.2 a step up goes 12, 13, 1.3. From 0.1 a step down gives 0 tenths, which
                // the clamp puts back to 1, so the speed cannot reach zero. Starting again from
                // whole tenths keeps errors from adding up.
                const int tenths = static_cast<int>(std::lround(field(o) * 10)) + dir;
                field(o) = static_cast<float>(std::clamp(tenths, 1, 30)) / 10;
            });
        };
        c.press = [stepTo, by] { stepTo(by); };
        c.step = stepTo;
        c.button->onClick.RemoveAllListeners();
        c.button->onClick.AddListener(c.press);
    }
}

// Two keyboard slots and, where the action has a controller binding, a third button. The controls
// get an empty step, so Left and Right move between the buttons instead of changing a value.
void OptionsPanel::bindingRow(Tab& tab, BindAction action) {
    const std::string label = platform::bindActionLabel(action);
    std::string id = label;
    // The object's name is the label without its spaces, and it appears in focusedPath, so
    // changing a label changes that path.
    std::erase(id, ' ');
    Row& row = addRow(tab, id, label);
    platform::GameObject& go = *row.object.get();
    // Thirds of the value area, about 0.183 of the row each, the same split build uses for the
    // Keyboard and Controller headings.
    const float w = (kRowEnd - kValueStart) / 3;
    for (int slot = 0; slot < 2; ++slot) {
        const auto press = [this, action, slot] {
            beginCapture(BindDevice::Keyboard, action, slot);
        };
        auto& b =
            addButton(go, slot == 0 ? "Key1" : "Key2", kValueStart + w * static_cast<float>(slot),
                      kValueStart + w * static_cast<float>(slot + 1), press);
        row.controls.push_back({platform::Ref<platform::Button>(&b), press, {}});
    }
    if (platform::controllerBinds(action)) {
        const auto press = [this, action] { beginCapture(BindDevice::Controller, action, 0); };
        auto& b = addButton(go, "Pad", kValueStart + 2 * w, kRowEnd, press);
        row.controls.push_back({platform::Ref<platform::Button>(&b), press, {}});
    }
    const auto a = static_cast<std::size_t>(action);
    // Copied out because the refresh function outlives this Row reference. The order carries
    // meaning: 0 and 1 are the key slots, 2 is the controller button.
    std::vector<platform::Ref<platform::Button>> buttons;
    for (const Control& c : row.controls)
        buttons.push_back(c.button);
    row.refresh = [this, a, buttons] {
        const auto& b = engine().service<OptionsStore>().current().bindings;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            platform::Button* button = buttons[i].get();
            if (!button) continue;
            const std::string& name = i < 2 ? b.keys[a][i] : b.pad[a];
            // Waiting ends as soon as an input is held, so while a swap is offered the button
            // shows its old binding again. The slot matters for the keyboard alone, as an action
            // has one controller binding.
            const bool waiting = capture_ && !capture_->input &&
                                 capture_->action == static_cast<BindAction>(a) &&
                                 ((i < 2 && capture_->device == BindDevice::Keyboard &&
                                   capture_->slot == static_cast<int>(i)) ||
                                  (i == 2 && capture_->device == BindDevice::Controller));
            button->gameObject().getComponentInChildren<platform::Text>(true)->text =
                waiting ? "..." : (name.empty() ? "-" : name);
            button->gameObject().getComponent<platform::Image>()->color =
                waiting ? kWaiting : kButtonColor;
        }
    };
}

// Runs once, wires up the prefab's buttons and makes the pages and rows. Apart from Panel/Rows,
// the prefab's parts may be absent: their Refs stay empty and the code using them checks.
void OptionsPanel::build() {
    // Set before the check for Rows, so a panel with a broken prefab logs its error once and is
    // not built again on the next Open.
    built_ = true;
    platform::GameObject* rows = child("Panel/Rows");
    if (!rows) {
        platform::logError(
            "OptionsPanel on " + platform::pathOf(gameObject()) +
            " has no Panel/Rows child; the panel stays empty. Use the Options prefab");
        return;
    }
    focus_ = platform::Ref<platform::GameObject>(child("Panel/Focus"));
    messageText_ = platform::Ref<platform::Text>(
        child("Panel/Message") ? child("Panel/Message")->getComponent<platform::Text>() : nullptr);
    confirm_ = platform::Ref<platform::GameObject>(child("Panel/Confirm"));
    if (platform::GameObject* text = child("Panel/Confirm/Text"))
        confirmText_ = platform::Ref<platform::Text>(text->getComponent<platform::Text>());
    for (int i = 0; i < static_cast<int>(std::size(kTabNames)); ++i) {
        Tab tab;
        tab.name = kTabNames[i];
        auto& page = platform::createGameObjectIn(*rows->scene(), tab.name);
        page.transform().setParent(&rows->transform(), false);
        auto& r = page.addComponent<platform::RectTransform>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        tab.page = platform::Ref<platform::GameObject>(&page);
        if (platform::GameObject* b = child("Panel/Tabs/" + tab.name))
            if (auto* button = b->getComponent<platform::Button>()) {
                tab.button = platform::Ref<platform::Button>(button);
                button->onClick.AddListener([this, i] { ShowTab(i); });
            }
        // The Tab references below are taken after this loop has ended, since a push_back can move
        // the elements and leave earlier references dangling.
        tabs_.push_back(std::move(tab));
    }
    Tab& sound = tabs_[0];
    stepperRow(
        sound, "MusicVolume", "Music volume", [](GameOptions& o) -> int& { return o.musicVolume; },
        kVolumeRange, percent);
    stepperRow(
        sound, "EffectsVolume", "Effects volume",
        [](GameOptions& o) -> int& { return o.effectsVolume; }, kVolumeRange, percent);

    Tab& keys = tabs_[kKeysTab];
    {
        platform::GameObject& page = *keys.page.get();
        auto& header = platform::createGameObjectIn(*page.scene(), "Header");
        header.transform().setParent(&page.transform(), false);
        auto& r = header.addComponent<platform::RectTransform>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 0};
        r.pivot = {0.5f, 0};
        r.sizeDelta = {0, kHeaderHeight};
        const float w = (kRowEnd - kValueStart) / 3;
        addLabel(header, "Keyboard", kValueStart, kValueStart + 2 * w, "Keyboard and mouse");
        addLabel(header, "Controller", kValueStart + 2 * w, kRowEnd, "Controller");
    }
    // Rows follow the numeric order of BindAction, from 0 to kBindActionCount - 1.
    for (int a = 0; a < platform::kBindActionCount; ++a)
        bindingRow(keys, static_cast<BindAction>(a));

    Tab& controls = tabs_[2];
    sensitivityRow(controls, "MouseSensitivity", "Mouse look speed",
                   [](GameOptions& o) -> float& { return o.bindings.mouseSensitivity; });
    toggleRow(controls, "MouseInvert", "Mouse: invert vertical look",
              [](GameOptions& o) -> bool& { return o.bindings.mouseInvertY; });
    sensitivityRow(controls, "StickSensitivity", "Stick look speed",
                   [](GameOptions& o) -> float& { return o.bindings.stickSensitivity; });
    toggleRow(controls, "StickInvert", "Stick: invert vertical look",
              [](GameOptions& o) -> bool& { return o.bindings.stickInvertY; });
    stepperRow(
        controls, "ControlsSize", "On-screen controls size",
        [](GameOptions& o) -> int& { return o.controlsSize; }, kControlsSizeRange, percent);
    stepperRow(
        controls, "ControlsOpacity", "On-screen controls opacity",
        [](GameOptions& o) -> int& { return o.controlsOpacity; }, kControlsOpacityRange, percent);

    Tab& picture = tabs_[3];
    stepperRow(
        picture, "FieldOfView", "Field of view (degrees)",
        [](GameOptions& o) -> int& { return o.fovOffset; }, kFovRange, signedDegrees);
    toggleRow(picture, "CameraShake", "Camera shake",
              [](GameOptions& o) -> bool& { return o.cameraShake; });
    toggleRow(picture, "FullScreen", "Full screen",
              [](GameOptions& o) -> bool& { return o.fullscreen; });
    toggleRow(picture, "VSync", "Vertical sync", [](GameOptions& o) -> bool& { return o.vsync; });
    stepperRow(
        picture, "FrameCap", "Frame-rate cap", [](GameOptions& o) -> int& { return o.frameCap; },
        kFrameCapRange,
        [](int v) { return v == 0 ? std::string("None") : std::to_string(v) + " fps"; });
    choiceRow(
        picture, "Shadows", "Shadows",
        [](const GameOptions& o) { return static_cast<int>(o.shadows); },
        [](GameOptions& o, int v) { o.shadows = static_cast<ShadowSetting>(v); },
        {"Off", "Low", "High"});
    stepperRow(
        picture, "RenderScale", "Render scale",
        [](GameOptions& o) -> int& { return o.renderScale; }, kRenderScaleRange, percent);

    Tab& access = tabs_[4];
    choiceRow(
        access, "TextSize", "Text size",
        [](const GameOptions& o) { return static_cast<int>(o.textSize); },
        [](GameOptions& o, int v) { o.textSize = static_cast<TextSize>(v); },
        {"Normal", "Large", "Largest"});
    toggleRow(access, "HighContrast", "High contrast",
              [](GameOptions& o) -> bool& { return o.highContrast; });
    toggleRow(access, "InstantDialogue", "Show dialogue lines at once",
              [](GameOptions& o) -> bool& { return o.instantDialogue; });

    // The order gives the footer's columns, Reset first. A button the prefab lacks is left out and
    // the next one takes its column.
    for (const char* name : {"Reset", "Back"})
        if (platform::GameObject* go = child(std::string("Panel/") + name))
            if (auto* button = go->getComponent<platform::Button>()) {
                std::function<void()> press;
                if (std::string(name) == "Reset")
                    press = [this] { ResetToDefaults(); };
                else
                    press = [this] { Close(); };
                button->onClick.AddListener(press);
                footer_.push_back({platform::Ref<platform::Button>(button), press, {}});
            }
    // These two get a click listener but no place in footer_, so focus does not reach them; while
    // the question is open, Update maps Submit to Swap and Cancel to Keep.
    for (auto [name, press] :
         {std::pair{"Panel/Confirm/Swap", std::function<void()>([this] { Swap(); })},
          std::pair{"Panel/Confirm/Keep", std::function<void()>([this] { Keep(); })}})
        if (platform::GameObject* go = child(name))
            if (auto* button = go->getComponent<platform::Button>())
                button->onClick.AddListener(press);
}

void OptionsPanel::Awake() {
    if (!built_) build();
}

// Builds here too if Awake has not done so yet, because ShowTab does nothing while there are no
// tabs.
void OptionsPanel::Open() {
    gameObject().SetActive(true);
    if (!built_) build();
    ShowTab(0);
}

// Ends an open capture in the input service as well as here, so a later key press is not still
// being waited for. onClose comes last, when the panel is already hidden and its state cleared.
void OptionsPanel::Close() {
    if (capture_) engine().service<platform::InputBindingsService>().cancelCapture();
    capture_.reset();
    setMessage("");
    showConfirm(false);
    gameObject().SetActive(false);
    onClose.Invoke();
}

// Replaces the whole struct, so the key bindings and look speeds go back as well as the rows of
// the shown tab.
void OptionsPanel::ResetToDefaults() {
    change([](GameOptions& o) { o = GameOptions{}; });
    setMessage("Every option is back to its default.");
}

// Out-of-range numbers are clamped, so stepping past the first or last tab stays there. Focus goes
// to the tab's first row, or to the tab buttons if it has none.
void OptionsPanel::ShowTab(int tab) {
    if (tabs_.empty()) return;
    tab_ = std::clamp(tab, 0, static_cast<int>(tabs_.size()) - 1);
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (platform::GameObject* page = tabs_[i].page.get())
            page->SetActive(static_cast<int>(i) == tab_);
    row_ = tabs_[static_cast<std::size_t>(tab_)].rows.empty() ? -1 : 0;
    column_ = 0;
    refresh();
}

// capture_ has three states: empty for no capture, set without an input while waiting, and set
// with an input while a swap is offered. Update and the binding rows tell them apart by the input,
// so the capture is stored before refresh draws the waiting button.
void OptionsPanel::beginCapture(BindDevice device, BindAction action, int slot) {
    capture_ = Capture{device, action, slot, std::nullopt};
    engine().service<platform::InputBindingsService>().beginCapture(device);
    setMessage(
        std::string("Press the ") +
        (device == BindDevice::Keyboard ? "key or mouse button" : "controller button or stick") +
        " for " + platform::bindActionLabel(action) +
        (device == BindDevice::Keyboard ? " (Esc: cancel)" : " (Back: cancel)"));
    refresh();
}

// Takes the pressed input and either refuses it, asks about a conflict or binds it at once. Needs
// capture_ to be set, as it is read without a check.
void OptionsPanel::finishCapture(const std::string& input) {
    const auto& b = engine().service<OptionsStore>().current().bindings;
    // A copy, because the refusal below clears capture_ before the message is written.
    const Capture c = *capture_;
    // Moving and looking need a stick and the other actions need something else, so the input is
    // refused when the two sides differ: a stick for a button action, or a button for Look.
    if (c.device == BindDevice::Controller &&
        platform::isStickName(input) !=
            (c.action == BindAction::MoveForward || c.action == BindAction::Look)) {
        capture_.reset();
        setMessage(input + (platform::isStickName(input) ? " can only move or look"
                                                         : " cannot move or look: use a stick"));
        refresh();
        return;
    }
    if (const auto conflict = platform::findConflict(b, c.device, c.action, c.slot, input)) {
        // Storing the input is what moves the capture on to the offered state, in which Swap will
        // accept it.
        capture_->input = input;
        setMessage(input + " is already " + platform::bindActionLabel(conflict->action) +
                   ". Swap them?");
        if (platform::Text* t = confirmText_.get())
            t->text = input + " is already bound to " +
                      platform::bindActionLabel(conflict->action) + ".\nSwap the two bindings?";
        showConfirm(true);
        refresh();
        return;
    }
    // Swap ignores a capture without an input, so it must be set first. With no conflict this
    // binds straight away, without a question.
    capture_->input = input;
    Swap();
}

// Also the last step of a binding without conflict. Does nothing unless an input is held, so a
// stray call while waiting leaves the capture running.
void OptionsPanel::Swap() {
    if (!capture_ || !capture_->input) return;
    const Capture c = *capture_;
    // Cleared before change, whose refresh would otherwise still see an open capture; the copy
    // above keeps what is needed for the binding and the message.
    capture_.reset();
    change([&](GameOptions& o) {
        platform::bindInput(o.bindings, c.device, c.action, c.slot, *c.input);
    });
    setMessage(std::string(platform::bindActionLabel(c.action)) + ": " + *c.input);
    showConfirm(false);
}

void OptionsPanel::Keep() {
    capture_.reset();
    setMessage("");
    showConfirm(false);
    refresh();
}

void OptionsPanel::showConfirm(bool on) {
    if (platform::GameObject* c = confirm_.get()) c->SetActive(on);
}

// Keeps the text in message_ even when the prefab has no message object, so message() still
// reports it.
void OptionsPanel::setMessage(std::string text) {
    message_ = std::move(text);
    if (platform::Text* t = messageText_.get()) t->text = message_;
}

// Brings the whole panel into line with the store: text sizes, tab colours, the values on all tabs
// and the highlight. Hidden tabs are included, so ShowTab can reveal a page that is already up to
// date.
void OptionsPanel::refresh() {
    if (tabs_.empty()) return;
    const auto& store = engine().service<OptionsStore>();
    // Update compares this with the store's version, which is how changes made outside the panel
    // show up here.
    shownVersion_ = store.version();
    // The panel grows its rows' text by half as much as the game's texts grow, so the largest
    // step still fits a row at 800x450.
    const float scale = 1 + (textScale(store.current().textSize) - 1) * kPanelTextGrowth;
    // If the game's texts grow by 1.5, the scale is 1.25 and a size of 24 becomes 30. It starts
    // from rowFontSize each time, so repeated refreshes do not add up.
    const int size = static_cast<int>(std::lround(static_cast<float>(rowFontSize) * scale));
    // Must come before the loop, which uses the Refs without checking them.
    std::erase_if(texts_, [](const platform::Ref<platform::Text>& t) { return !t; });
    for (const auto& t : texts_)
        t.get()->fontSize = size;
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (platform::Button* b = tabs_[i].button.get())
            if (auto* image = b->gameObject().getComponent<platform::Image>())
                image->color = static_cast<int>(i) == tab_ ? kSelectedTab : kButtonColor;
        for (Row& r : tabs_[i].rows)
            if (r.refresh) r.refresh();
    }
    placeFocus();
}

// Finds the control for row_ and column_: -1 is the tab buttons, the number of rows is the footer,
// the rest are rows. The column is clamped to what the row has. Returns null when there is nothing
// to focus.
OptionsPanel::Control* OptionsPanel::focusedControl() {
    if (tabs_.empty()) return nullptr;
    Tab& tab = tabs_[static_cast<std::size_t>(tab_)];
    // Tab buttons have no stored Control, so one is made on demand here. The pointer stays good,
    // but its content is overwritten by the next call made while the focus is on the tabs.
    static thread_local Control tabControl;
    if (row_ < 0) {
        const int i = std::clamp(column_, 0, static_cast<int>(tabs_.size()) - 1);
        tabControl = {tabs_[static_cast<std::size_t>(i)].button, [this, i] { ShowTab(i); }, {}};
        return &tabControl;
    }
    if (row_ >= static_cast<int>(tab.rows.size())) {
        if (footer_.empty()) return nullptr;
        return &footer_[static_cast<std::size_t>(
            std::clamp(column_, 0, static_cast<int>(footer_.size()) - 1))];
    }
    auto& controls = tab.rows[static_cast<std::size_t>(row_)].controls;
    if (controls.empty()) return nullptr;
    return &controls[static_cast<std::size_t>(
        std::clamp(column_, 0, static_cast<int>(controls.size()) - 1))];
}

std::string OptionsPanel::focusedPath() const {
    auto* self = const_cast<OptionsPanel*>(this);
    const Control* c = self->focusedControl();
    return c && c->button ? platform::pathOf(c->button->gameObject()) : std::string();
}

// Moves the one highlight object to the focused button, or hides it when there is no button.
void OptionsPanel::placeFocus() {
    platform::GameObject* focus = focus_.get();
    const Control* c = focusedControl();
    platform::Button* button = c ? c->button.get() : nullptr;
    if (!focus) return;
    if (!button) {
        focus->SetActive(false);
        return;
    }
    platform::Transform& target = button->gameObject().transform();
    // The highlight copies the button's anchors, which are fractions of the parent, so it needs
    // the same parent for them to mean the same place.
    if (focus->transform().parent() != target.parent())
        focus->transform().setParent(target.parent(), false);
    focus->transform().setSiblingIndex(target.getSiblingIndex());
    const auto* from = button->gameObject().getComponent<platform::RectTransform>();
    auto* to = focus->getComponent<platform::RectTransform>();
    if (from && to) {
        to->anchorMin = from->anchorMin;
        to->anchorMax = from->anchorMax;
        to->pivot = from->pivot;
        to->anchoredPosition = from->anchoredPosition;
        // Adds the margin twice, once for either side, so the highlight is 10 units wider and
        // higher than the button.
        to->sizeDelta = from->sizeDelta + platform::Vector2{2 * kFocusMargin, 2 * kFocusMargin};
    }
    focus->SetActive(true);
}

// Moves by rows, columns or both. On the Sound tab, with two rows, row_ runs from -1 for the tabs
// to 2 for the footer.
void OptionsPanel::moveFocus(int rows, int columns) {
    if (tabs_.empty()) return;
    const int count = static_cast<int>(tabs_[static_cast<std::size_t>(tab_)].rows.size());
    row_ = std::clamp(row_ + rows, -1, count);
    // A change of row starts at the first button, except on the tabs, where it starts at the one
    // being shown.
    if (rows != 0) column_ = row_ < 0 ? tab_ : 0;
    column_ = std::max(0, column_ + columns);
    if (row_ < 0) column_ = std::min(column_, static_cast<int>(tabs_.size()) - 1);
    placeFocus();
}

// Handles one frame of input, in order of priority: a waiting capture, then the swap question,
// then normal navigation. The early returns keep a key press from acting in two of these at once.
void OptionsPanel::Update() {
    if (!built_) return;
    auto& bindings = engine().service<platform::InputBindingsService>();
    if (engine().service<OptionsStore>().version() != shownVersion_) refresh();
    if (capture_ && !capture_->input) {
        // Nothing captured and the service no longer capturing means the capture was cancelled
        // there, so the panel drops its own side too.
        if (auto input = bindings.takeCaptured())
            finishCapture(*input);
        else if (!bindings.capturing()) {
            capture_.reset();
            setMessage("");
            refresh();
        }
        return; // while waiting, the keys belong to the capture
    }
    using platform::Input::getButtonDown;
    if (capture_) {
        if (getButtonDown("Submit")) Swap();
        if (getButtonDown("Cancel")) Keep();
        return;
    }
    if (getButtonDown("Cancel")) {
        Close();
        return;
    }
    if (getButtonDown("UI Up")) moveFocus(-1, 0);
    if (getButtonDown("UI Down")) moveFocus(1, 0);
    const int dir = (getButtonDown("UI Right") ? 1 : 0) - (getButtonDown("UI Left") ? 1 : 0);
    if (dir != 0) {
        Control* c = focusedControl();
        if (row_ < 0) {
            // ShowTab puts the focus on the first row, so row_ and column_ are set back to the
            // tabs and the highlight placed again; that lets Left and Right walk along the tabs.
            ShowTab(tab_ + dir);
            row_ = -1;
            column_ = tab_;
            placeFocus();
        } else if (c && c->step) {
            c->step(dir);
        } else {
            moveFocus(0, dir);
        }
    }
    if (getButtonDown("Submit"))
        if (Control* c = focusedControl(); c && c->press) c->press();
}

// Registers both component types. The strings are the names the type system knows the members by,
// so renaming a C++ member does not rename them. focusedPath and message are given as properties
// with a getter and no setter.
void registerOptionsTypes() {
    platform::registerType<OptionsPanel, platform::Component>("OptionsPanel")
        .field("rowFontSize", &OptionsPanel::rowFontSize)
        .field("rowHeight", &OptionsPanel::rowHeight)
        .field("onClose", &OptionsPanel::onClose)
        .method("Open", &OptionsPanel::Open)
        .method("Close", &OptionsPanel::Close)
        .method("ResetToDefaults", &OptionsPanel::ResetToDefaults)
        .method("ShowTab", &OptionsPanel::ShowTab)
        .method("Swap", &OptionsPanel::Swap)
        .method("Keep", &OptionsPanel::Keep)
        .property("focusedPath", [](const OptionsPanel& p) { return p.focusedPath(); })
        .property("message", [](const OptionsPanel& p) { return p.message(); });
    platform::registerType<OptionsBaseline, platform::Component>("OptionsBaseline")
        .field("captured", &OptionsBaseline::captured)
        .field("fontSize", &OptionsBaseline::fontSize)
        .field("width", &OptionsBaseline::width);
}

} // namespace options
