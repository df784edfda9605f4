#include "character/Align.h"

#include "character/ASMethods.h"

// An unset target from scene data is skipped.
void Align::AlignTransform(platform::Transform* t) {
    if (t) AS::ASMethods::Align(transform(), *t);
}
