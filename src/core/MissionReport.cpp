#include "core/MissionReport.h"

#include "core/GameManager.h"
#include "core/ServiceCalls.h"
#include "platform/core/Log.h"

namespace AS {

void reportTitle(const std::string& title) {
    if (GameManager* gm = GameManager::Instance())
        gm->GoogleAnalytic(title);
    else
        platform::logInfo(title);
}

void reportScreenOnly(const std::string& title) {
    const auto& logScreen = serviceHooks().logScreen;
    if (!logScreen) {
        platform::logInfo(title);
        return;
    }
    guardServiceCall([&] { logScreen(title); });
}

} // namespace AS
