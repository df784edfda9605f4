#include "options/OptionsStore.h"

#include "core/UIManager.h"
#include "levels/player_refrence.h"
#include "narrative/DialogueManager.h"
#include "navigation/PathManager.h"
#include "options/OptionsBaseline.h"
#include "options/OptionsFile.h"
#include "platform/audio/AudioOutput.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Bindings.h"
#include "platform/input/OnScreenControls.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <cmath>

namespace options {
namespace {

constexpr float kOutlineMargin = 14; // canvas units the contrast ring stands out round the button
constexpr float kContrastLineWidth = 1.6f;            // times the guidance line's laid-out width
const platform::Color kContrastColor{1, 0.85f, 0, 1}; // yellow reads on both light floors and dark

OptionsBaseline& baselineOf(platform::GameObject& go) {
    auto* b = go.getComponent<OptionsBaseline>();
    if (!b) b = &go.addComponent<OptionsBaseline>();
    if (!b->captured) {
        b->captured = true;
        b->scale = go.transform().localScale();
        if (const auto* image = go.getComponent<platform::Image>()) b->color = image->color;
        if (const auto* text = go.getComponent<platform::Text>()) b->fontSize = text->fontSize;
        if (const auto* rect = go.getComponent<platform::RectTransform>())
            b->size = rect->sizeDelta;
        if (const auto* path = go.getComponent<PathManager>()) {
            b->gradient = path->GradientColor;
            b->width = path->pathWidth;
        }
    }
    return *b;
}

void scaleText(platform::Text* text, float factor) {
    if (!text) return;
    OptionsBaseline& b = baselineOf(text->gameObject());
    text->fontSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(b.fontSize) * factor)));
}

void controls(platform::GameObject& go, const GameOptions& o) {
    OptionsBaseline& b = baselineOf(go);
    go.transform().setLocalScale(b.scale * (static_cast<float>(o.controlsSize) / 100.f));
    if (auto* image = go.getComponent<platform::Image>()) {
        platform::Color c = b.color;
        c.a *= static_cast<float>(o.controlsOpacity) / 100.f;
        image->color = c;
    }
}

// A ring in the contrast colour round the action button, made of the button's own parts so the
// scene keeps the same objects (recordings compare them): the button's image grows by the ring's
// width in the contrast colour, and its label takes the button's own colour, inset by as much.
// A Button on the label makes it draw the control's round shape; it takes no touches.
void outline(platform::Button& button, bool on) {
    platform::GameObject& go = button.gameObject();
    auto* rect = go.getComponent<platform::RectTransform>();
    auto* image = go.getComponent<platform::Image>();
    platform::Text* text = go.getComponentInChildren<platform::Text>(true);
    if (!rect || !image || !text || &text->gameObject() == &go) return;
    platform::GameObject& label = text->gameObject();
    auto* labelRect = label.getComponent<platform::RectTransform>();
    if (!labelRect) return;
    const OptionsBaseline& b = baselineOf(go);
    const OptionsBaseline& lb = baselineOf(label);
    auto* inner = label.getComponent<platform::Image>();
    if (!on) {
        rect->sizeDelta = b.size;
        image->color = b.color;
        labelRect->sizeDelta = lb.size;
        if (inner) inner->setEnabled(false);
        return;
    }
    const platform::Vector2 margin{2 * kOutlineMargin, 2 * kOutlineMargin};
    rect->sizeDelta = b.size + margin;
    image->color = kContrastColor;
    labelRect->sizeDelta = lb.size - margin;
    if (!inner) {
        inner = &label.addComponent<platform::Image>();
        inner->raycastTarget = false;
        label.addComponent<platform::Button>();
    }
    inner->setEnabled(true);
    inner->color = b.color;
}

} // namespace

OptionsStore::OptionsStore(platform::Engine& engine) : engine_(engine) {
    engine_.scenes().sceneLoaded.push_back([this](platform::Scene&, platform::LoadSceneMode) {
        if (applied_) applyToScenes();
    });
}

OptionsStore::~OptionsStore() = default;

void OptionsStore::open(const std::filesystem::path& file, bool reset) {
    file_ = file;
    if (reset) {
        options_ = GameOptions{};
        platform::logInfo("Options: starting from the defaults (--reset-options)");
        save();
    } else {
        ReadOptions read = readOptions(file);
        for (const std::string& w : read.warnings)
            platform::logWarning("Options: " + w);
        options_ = read.options;
        if (read.unusable) {
            std::error_code ec;
            const auto kept = std::filesystem::path(file.string() + ".bad");
            std::filesystem::rename(file, kept, ec);
            platform::logWarning(
                "Options: " + *read.unusable + "; the defaults are used" +
                (ec ? std::string() : " and the old file is kept as " + kept.string()));
            save();
        } else if (!read.warnings.empty()) {
            save();
        }
    }
    ++version_;
    applied_ = true;
    apply();
}

void OptionsStore::set(const GameOptions& options) {
    GameOptions next = options;
    std::vector<std::string> warnings;
    clampOptions(next, warnings);
    for (const std::string& w : warnings)
        platform::logWarning("Options: " + w);
    if (applied_ && next == options_) return;
    options_ = next;
    ++version_;
    applied_ = true;
    save();
    apply();
}

void OptionsStore::setDisplayHook(DisplayHook hook) {
    display_ = std::move(hook);
    if (display_ && applied_) display_(options_);
}

void OptionsStore::save() {
    if (file_.empty()) return;
    if (auto error = writeOptions(file_, options_))
        platform::logError("Options: " + file_.string() + " was not written (" + *error +
                           "); the options apply until the game closes. Check that the data "
                           "folder is writable");
}

void OptionsStore::apply() {
    const GameOptions& o = options_;
    engine_.service<platform::AudioOutput>().setVolumes(
        {static_cast<float>(o.musicVolume) / 100.f, static_cast<float>(o.effectsVolume) / 100.f});
    engine_.service<platform::InputBindingsService>().setBindings(o.bindings);
    auto& rig = engine_.service<platform::CameraRig>();
    rig.setImpulseScale(o.cameraShake ? 1.f : 0.f);
    rig.setFieldOfViewOffset(static_cast<float>(o.fovOffset));
    if (display_) display_(o);
    applyToScenes();
}

void OptionsStore::applyToScenes() {
    const GameOptions& o = options_;
    for (auto* s : platform::findObjectsOfType<platform::OnScreenStick>(true))
        controls(s->gameObject(), o);
    for (auto* b : platform::findObjectsOfType<platform::OnScreenButton>(true))
        controls(b->gameObject(), o);
    const float factor = textScale(o.textSize);
    for (auto* d : platform::findObjectsOfType<AS::DialogueManager>(true)) {
        scaleText(d->nameText.get(), factor);
        scaleText(d->dialogueText.get(), factor);
        // The box grows with its text, so as many lines fit at every step.
        if (platform::TweenAnimation* box = d->DialogueBox.get())
            if (auto* rect = box->gameObject().getComponent<platform::RectTransform>()) {
                const OptionsBaseline& b = baselineOf(box->gameObject());
                rect->sizeDelta = {b.size.x, b.size.y * factor};
            }
    }
    for (auto* hub : platform::findObjectsOfType<player_refrence>(true))
        scaleText(hub->briefe_txt.get(), factor);
    for (auto* ui : platform::findObjectsOfType<AS::UIManager>(true))
        if (platform::Button* action = ui->ActionButton.get()) {
            scaleText(action->gameObject().getComponentInChildren<platform::Text>(true), factor);
            outline(*action, o.highContrast);
        }
    for (auto* path : platform::findObjectsOfType<PathManager>(true)) {
        OptionsBaseline& b = baselineOf(path->gameObject());
        if (o.highContrast) {
            path->GradientColor.setKeys({{kContrastColor, 0}}, {{1, 0}});
            path->pathWidth = b.width * kContrastLineWidth;
        } else {
            path->GradientColor = b.gradient;
            path->pathWidth = b.width;
        }
    }
}

} // namespace options
