#pragma once

namespace platform {

// Registers the UI components (Canvas, CanvasScaler, CanvasGroup, RectTransform, Button, Slider,
// Text, Image, InputField) with their scene fields and scene-callable operations.
void registerUiTypes();

} // namespace platform
