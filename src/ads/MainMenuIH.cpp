/*
 * Puts up the promotion objects when the menu starts and asks for a network banner when it is
 * disabled. Start picks the templates from the stored flags; OnDisable runs banners, which
 * requests a banner by style, and then banners2, which records the exit and swaps the slots of "2"
 * for the large element. Each method reads the flags anew, so a mode changed while the menu is
 * open counts on leaving.
 */
#include "ads/MainMenuIH.h"

#include "ads/AdFlags.h"
#include "ads/AddIds.h"
#include "ads/AddsCalling.h"
#include "ads/AdmobScript.h"
#include "ads/InhouseObjects.h"
#include "platform/core/Find.h"
#include "platform/services/ads/AdMobPlugin.h"
#include "platform/ui/Canvas.h"

using namespace platform;
namespace plugin = platform::admobplugin;

namespace {
constexpr int kAmazonTopWidth = 400; // the fixed-size top banner of Amazon mode
constexpr int kAmazonTopHeight = 70;
} // namespace

void MainMenuIH::Start() {
    if (Canvas* canvas = findObjectOfType<Canvas>(); canvas && inhouse::firstSceneLoaded())
        canvas->sortingOrder = kFirstSceneCanvasOrder;
    if (adflags::flag(adflags::kIsFamily) == 0) {
        InstantiatePrefab("Inhouse_Ads");
        InstantiatePrefab("Big");
        for (int i = 0; i < 3; ++i)
            adflags::setChildActive("2", i, true);
    }
    InstantiatePrefab("Ban");
    if (adflags::flag(adflags::kAmazonAds) == 1) InstantiatePrefab("AdC");
}

void MainMenuIH::OnDisable() {
    banners();
    banners2();
}

void MainMenuIH::banners() {
    if (adflags::flag(adflags::kAdspur) != 0) return;
    const int style = adflags::flag(adflags::kBanner);
    if (style != 1 && style != 2) return;
    const bool amazon = adflags::flag(adflags::kAmazonAds) == 1;
    AdmobScript::Hidee();
    // Outside Amazon mode styles 1 and 2 take the same path, as Top_Banner is given no width.
    if (!amazon) return AddsCalling::Top_Banner();
    // The banner id passed below comes from this table, so it is loaded first.
    AddIds::EnsureLoaded();
    const int width = style == 2 ? kAmazonTopWidth : plugin::SMART_BANNER;
    plugin::Admob::Instance().showBannerRelative(AddIds::AdmobBannerId_Amazon, width,
                                                 kAmazonTopHeight, plugin::AdPosition::TOP_CENTER,
                                                 0, std::string(adflags::kDefaultBanner));
}

void MainMenuIH::banners2() {
    // Set before the family check, so that family mode records the exit too.
    adflags::setFlag(adflags::kPOP, 1);
    if (adflags::flag(adflags::kIsFamily) != 0) return;
    for (int i = 0; i < 3; ++i)
        adflags::setChildActive("2", i, false);
    if (GameObject* element = inhouse::bigElement()) element->SetActive(true);
}
