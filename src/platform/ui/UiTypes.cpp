/*
 * Tells the type registry which members of the UI components scenes can set, call or read, and
 * under which names. registerUiTypes makes one chained registration for each type: field ties a
 * name to a data member, method ties it to a member function, and property ties it to a function
 * that works out a value when asked. A name may be both a field and a method; the first reaches
 * the stored member, the second the setter. The names are strings, so renaming a C++ member leaves
 * them as they are.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/TypeBuilder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace platform {

void registerUiTypes() {
    registerType<Canvas, Component>("Canvas").field("sortingOrder", &Canvas::sortingOrder);

    // scale takes the screen size at the moment it is read, so its value can change after a resize
    // without any field changing.
    registerType<CanvasScaler, Component>("CanvasScaler")
        .field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .field("referenceResolution", &CanvasScaler::referenceResolution)
        .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .field("scaleFactor", &CanvasScaler::scaleFactor)
        .property("scale", [](const CanvasScaler& c) { return c.scaleFor(ui::screenSize()); });

    // alpha, interactable and blocksRaycasts each lead to a plain member as a field and to a
    // setter as a method; ignoreParentGroups has no method.
    registerType<CanvasGroup, Component>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha_)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups)
        .method("alpha", &CanvasGroup::setAlpha)
        .method("interactable", &CanvasGroup::setInteractable)
        .method("blocksRaycasts", &CanvasGroup::setBlocksRaycasts);

    // rect needs the owning object, since screenRectOf works from the GameObject, while the
    // offsets are worked out by the component itself.
    registerType<RectTransform, Component>("RectTransform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .property("rect", [](const RectTransform& r) { return screenRectOf(r.gameObject()); })
        .property("offsetMin", [](const RectTransform& r) { return r.offsetMin(); })
        .property("offsetMax", [](const RectTransform& r) { return r.offsetMax(); });

    // Registered ahead of Button, Slider and InputField, which name it as their base.
    registerType<Selectable, Component>("Selectable")
        .field("interactable", &Selectable::interactable)
        .method("interactable", &Selectable::setInteractable)
        .property("isInteractable", [](const Selectable& s) { return s.isInteractable(); });

    registerType<Button, Selectable>("Button").field("onClick", &Button::onClick);

    registerType<Slider, Selectable>("Slider")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("value", &Slider::value_)
        .field("onValueChanged", &Slider::onValueChanged)
        .method("value", &Slider::setValue)
        .property("normalizedValue", [](const Slider& s) { return s.normalizedValue(); });

    registerType<Text, Component>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("raycastTarget", &Text::raycastTarget)
        .method("text", &Text::setText);

    registerType<Image, Component>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount_)
        .field("raycastTarget", &Image::raycastTarget)
        .method("fillAmount", &Image::setFillAmount);

    registerType<InputField, Selectable>("InputField")
        .field("text", &InputField::text)
        .field("onEndEdit", &InputField::onEndEdit)
        .method("text", &InputField::setText);
}

} // namespace platform
