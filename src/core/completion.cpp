#include "core/completion.h"

void completion::com() {
    Invoke("comp", 1);
}

void completion::comp() {
    if (AS::Activity* a = activity.get()) a->ActivityComplete();
}
