// Reads any bytes as a downloaded more-apps descriptor: parsing never crashes, and every app it
// keeps has a well-formed package identifier, so no store link is built from anything else.
#include "moreapps/MoreAppsHandler.h"
#include "platform/core/Log.h"
#include "platform/net/OpenUrl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const auto quiet = platform::setLogSink([](platform::LogLevel, std::string_view) {});
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto desc = MoreAppsHandler::parseResponse(text)) {
        if (desc->AppsCount != static_cast<int>(desc->Items.size())) std::abort();
        for (const auto& item : desc->Items)
            if (!platform::isPackageIdentifier(item.Id)) std::abort();
    }
    return 0;
}
