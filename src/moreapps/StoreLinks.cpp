/*
 * Chooses the shop from the stored setting at each call, so a changed mode applies to the next
 * link built, not to earlier ones.
 */
#include "moreapps/StoreLinks.h"

#include "ads/AddsCalling.h"
#include "platform/core/Engine.h"
#include "platform/services/ads/AdNetworks.h"

std::string storeLinkFor(const std::string& package) {
    return platform::engine().settings().getInt("AmazonAds") == 1
               ? AddsCalling::amazonStoreLink(package)
               : AddsCalling::googlePlayLink(package);
}

std::string runningPackage() {
    return platform::ads::adNetworks().config().packageId;
}
