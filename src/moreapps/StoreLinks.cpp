#include "moreapps/StoreLinks.h"

#include "platform/core/Engine.h"
#include "platform/net/OpenUrl.h"

std::string storeLinkFor(const std::string& package) {
    if (platform::engine().settings().getInt("AmazonAds") == 1)
        return std::string(platform::kAmazonStorePrefix) + package;
    return kGooglePlayDetails + package;
}
