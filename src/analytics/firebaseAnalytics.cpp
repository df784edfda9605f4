/*
 * Forwards two events to the analytics SDK service: one when the component starts, and one per
 * menu name with a fixed "percent" value.
 */
#include "analytics/firebaseAnalytics.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeBuilder.h"
#include "platform/services/analytics/AnalyticsSdk.h"

namespace {

constexpr float kScreenPercent = 0.4f; // sent widened: 0.4000000059604645, as the reports expect

} // namespace

void firebaseAnalytics::Awake() {
    // The first instance stays; a later component is not destroyed here and still logs its own
    // start.
    if (!instance) instance = this;
}

void firebaseAnalytics::Start() {
    platform::engine().service<platform::AnalyticsSdk>().logEvent("Game Started");
}

void firebaseAnalytics::FireBaseScreenChecker(const std::string& menuName) {
    // The name passed in becomes the event name itself.
    platform::engine().service<platform::AnalyticsSdk>().logEvent(
        menuName, "percent", static_cast<double>(kScreenPercent));
}

void registerFirebaseAnalyticsTypes() {
    platform::registerType<firebaseAnalytics, platform::Component>("firebaseAnalytics")
        .method("FireBaseScreenChecker", &firebaseAnalytics::FireBaseScreenChecker);
}
