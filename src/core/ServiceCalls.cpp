#include "core/ServiceCalls.h"

namespace AS {

ServiceHooks& serviceHooks() {
    static ServiceHooks hooks;
    return hooks;
}

} // namespace AS
