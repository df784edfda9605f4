/*
 * Routes requests for ads, banners and store pages to the network or address that the stored flags
 * select. An ad operation tests its flags, looks for the live component of the network and hands
 * over to it; if a condition fails the call simply ends, in many cases with a note from decide
 * that includes the flag values. installAdHooks passes three of the operations to the service
 * hooks, so game code can reach them without naming this class.
 */
#include "ads/AddsCalling.h"

#include "ads/AdFlags.h"
#include "ads/AdViewTest.h"
#include "ads/AddIds.h"
#include "ads/AdmobScript.h"
#include "ads/AudienceAds.h"
#include "core/ServiceCalls.h"
#include "platform/core/Find.h"
#include "platform/net/OpenUrl.h"
#include "platform/services/ads/AdMobPlugin.h"
#include "platform/services/ads/AdNetworks.h"

#include <string>

namespace plugin = platform::admobplugin;

namespace {

constexpr int kPanelWidth = 290; // the panel banner beside the menu panels
constexpr int kPanelHeight = 240;

// Joins the six flags as name=value pairs, so that a logged decision carries the state it was
// based on. The separating space is left out before the first pair, when s is still empty.
std::string flags() {
    std::string s;
    for (auto key : {adflags::kAdspur, adflags::kAmazonAds, adflags::kShowAds, adflags::kPOP,
                     adflags::kBanner, adflags::kIsFamily})
        s += (s.empty() ? "" : " ") + std::string(key) + "=" + std::to_string(adflags::flag(key));
    return s;
}

// Returns void, which lets an operation log its reason and leave in a single return statement.
void decide(const std::string& operation, const std::string& decision) {
    adflags::note("AddsCalling", operation + " [" + flags() + "]: " + decision);
}

} // namespace

std::string AddsCalling::amazonStoreLink(const std::string& package) {
    return "amzn://apps/android?p=" + package;
}

std::string AddsCalling::googlePlayLink(const std::string& package) {
    return "https://play.google.com/store/apps/details?id=" + package;
}

void AddsCalling::Show_Ads() {
    // Tested before Amazon mode because Amazon_Show_Ads does not look at this flag itself; in the
    // other order, suppressed ads would still be requested there.
    if (adflags::flag(adflags::kAdspur) != 0) return decide("Show_Ads", "ads suppressed");
    if (adflags::flag(adflags::kAmazonAds) != 0) {
        decide("Show_Ads", "Amazon mode: AdMob");
        return Amazon_Show_Ads();
    }
    const int showAds = adflags::flag(adflags::kShowAds);
    // Both 0 and 1 allow an interstitial; another value, such as 2, blocks it.
    if (showAds != 0 && showAds != 1) return decide("Show_Ads", "interstitials not allowed");
    InterstitialAdTest* audience = InterstitialAdTest::instance.get();
    if (!audience) return decide("Show_Ads", "no Audience Network interstitial in this run");
    decide("Show_Ads", "Audience Network first");
    audience->ShowInterstitial();
}

void AddsCalling::Amazon_Show_Ads() {
    if (AdmobScript* admob = AdmobScript::instance.get())
        admob->showInterstitial_Amazon();
    else
        decide("Amazon_Show_Ads", "no AdMob integration in this run");
}

void AddsCalling::Show_Rewarded_Ads() {
    // Amazon mode has no separate rewarded path here: the request ends in the same AdMob
    // interstitial that Show_Ads uses.
    if (adflags::flag(adflags::kAmazonAds) != 0) {
        decide("Show_Rewarded_Ads", "Amazon mode: AdMob");
        return Amazon_Show_Ads();
    }
    RewardedVideoAdTest* audience = RewardedVideoAdTest::instance.get();
    if (!audience)
        return decide("Show_Rewarded_Ads", "no Audience Network rewarded video in this run");
    decide("Show_Rewarded_Ads", "Audience Network first");
    audience->ShowRewardedVideo();
}

void AddsCalling::Show_Rating() {
    // The package comes from the running configuration and not from the AddIds table, so no
    // EnsureLoaded is needed here, unlike in More_Games.
    const std::string& package = platform::ads::adNetworks().config().packageId;
    platform::openUrl(adflags::flag(adflags::kAmazonAds) == 1 ? amazonStoreLink(package)
                                                              : googlePlayLink(package));
    // The hook may be unset; the store page has been opened by then either way.
    if (const auto& log = AS::serviceHooks().logScreen) log("RU");
}

void AddsCalling::More_Games() {
    AddIds::EnsureLoaded();
    const int family = adflags::flag(adflags::kIsFamily);
    // The developer's page needs both flags at 0. Amazon mode, or a family flag of 1, leads to the
    // rating page; outside Amazon mode a family flag of, say, 2 opens nothing.
    if (adflags::flag(adflags::kAmazonAds) == 0 && family == 0) {
        platform::openUrl(AddIds::MoreGamesURL);
    } else if (adflags::flag(adflags::kAmazonAds) != 0 || family == 1) {
        Show_Rating();
    }
}

void AddsCalling::Top_Banner() {
    if (adflags::flag(adflags::kAdspur) != 0) return decide("Top_Banner", "ads suppressed");
    AdViewTest* view = AdViewTest::instance.get();
    if (!view) return decide("Top_Banner", "no Audience Network banner in this run");
    decide("Top_Banner", "Audience Network top banner");
    view->ShowBannerTop();
}

void AddsCalling::Pannels_Banner() {
    if (adflags::flag(adflags::kPOP) != 1 || adflags::flag(adflags::kAdspur) != 0)
        return decide("Pannels_Banner", "not before the main menu was left, nor while suppressed");
    AddIds::EnsureLoaded();
    // Shown under the default banner name, the same one that Remove_Banner and
    // AdmobNative::onBannerEvent pass to take a banner down.
    plugin::Admob::Instance().showBannerRelative(AddIds::AdmobNativeBannerId, kPanelWidth,
                                                 kPanelHeight, plugin::AdPosition::MIDDLE_LEFT, 0,
                                                 std::string(adflags::kDefaultBanner));
}

void AddsCalling::Remove_Banner() {
    AdViewTest::Hidee();
    // Hidee leaves the stored style alone. Setting it to 0 keeps Admob_Banner_Failed and
    // AdmobNative::onBannerEvent from bringing up the in-house banner after a later failure.
    adflags::setFlag(adflags::kBanner, 0);
    if (adflags::flag(adflags::kAmazonAds) == 1)
        plugin::Admob::Instance().removeBanner(std::string(adflags::kDefaultBanner));
}

void AddsCalling::Admob_Banner_Failed() {
    // The swap needs the in-house banner object to be found, a banner style other than 0, ads not
    // suppressed and POP at 1; otherwise the banners stay as they are.
    if (!platform::findGameObject(adflags::kBanClone) || adflags::flag(adflags::kBanner) == 0 ||
        adflags::flag(adflags::kAdspur) != 0 || adflags::flag(adflags::kPOP) != 1)
        return;
    // Hidee also switches off the in-house banner's child, so it has to run before the child is
    // turned on.
    AdViewTest::Hidee();
    adflags::setChildActive(adflags::kBanClone, 0, true);
}

void AddsCalling::Open_PrivacyPolicy() {
    AddIds::EnsureLoaded();
    // The field rules in AddIds allow this address to be empty, so that is a normal setting and
    // not a load error.
    if (AddIds::PrivacyPolicyURL.empty())
        return decide("Open_PrivacyPolicy", "no privacy address in this build");
    platform::openUrl(AddIds::PrivacyPolicyURL);
}

void installAdHooks() {
    // Only these three hooks are set here; the logScreen hook that Show_Rating calls is left
    // untouched.
    auto& hooks = AS::serviceHooks();
    hooks.showInterstitial = &AddsCalling::Show_Ads;
    hooks.showRating = &AddsCalling::Show_Rating;
    hooks.moreGames = &AddsCalling::More_Games;
}
