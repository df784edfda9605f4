#include "platform/ui/Selectable.h"

#include "platform/ui/CanvasGroup.h"

namespace platform {

bool Selectable::isInteractable() const {
    return interactable && groupStateOf(gameObject()).interactable;
}

} // namespace platform
