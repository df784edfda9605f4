/*
 * Builds, resizes, layers and removes the in-house banner around the game's panels and the network
 * banners. The components hold no pointers to each other: they find the banner by its clone name
 * and coordinate through stored flags, so a changed name or flag affects several of them. A
 * banner's own DOYU lays it out once and schedules its replacement, while the panel components
 * bring it forward, push it back or take it away.
 */
#include "ads/InhouseBanner.h"

#include "ads/AdFlags.h"
#include "ads/AdViewTest.h"
#include "ads/AddsCalling.h"
#include "ads/DeviceTypeChecker.h"
#include "ads/InhouseObjects.h"
#include "ads/MainMenuIH.h"
#include "platform/core/Find.h"
#include "platform/core/SceneManager.h"
#include "platform/services/ads/AdMobPlugin.h"
#include "platform/ui/Canvas.h"

using namespace platform;

namespace {
constexpr float kRebuildAfter = 60;   // seconds between rebuilds of the in-house banner
constexpr float kNutralAfter = 5;     // seconds before a neutral build turns family mode on
constexpr float kPanelHiddenFor = 1;  // seconds the first panel stays behind the banner
constexpr int kFeaturedAppTicks = 10; // the featured app turns after 11 one-second waits
const Vector3 kPhoneBannerScale{2.3f, 0.45f, 1};  // the in-house strip across a phone
const Vector3 kTabletBannerScale{2.3f, 0.75f, 1}; // and a tablet, taller
} // namespace

std::function<void(bool)> DOYU1::updateUI;

// ----- DOYU -----

void DOYU::Start() {
    DontDestroyOnLoad(gameObject());
    if (findGameObject("Canvas") && inhouse::firstSceneLoaded())
        adflags::setCanvasOrder("Canvas", kFirstSceneCanvasOrder);
    // DOYU may also sit on other objects; only the banner clone goes on to schedule a rebuild and
    // ask for a layout pass.
    if (gameObject().name() != adflags::kBanClone) return;
    if (adflags::flag(adflags::kPOP) == 1 && adflags::flag(adflags::kBanner) != 0 &&
        adflags::flag(adflags::kAdspur) == 0)
        Invoke("Timer", kRebuildAfter);
    // Requests one layout pass from Update, which sets the flag back to 1.
    adflags::setFlag(adflags::kUpdate, 0);
}

void DOYU::Update() {
    // Runs every frame: two stored-setting reads and a write that changes nothing after the
    // first frame (the settings touch no disk then); the object lookups happen once.
    const int style = adflags::flag(adflags::kBanner);
    GameObject* ban =
        adflags::flag(adflags::kUpdate) == 0 ? findGameObject(adflags::kBanClone) : nullptr;
    // Style 2 removes the first child. Every other style removes the second and stretches the
    // first to 2.3 wide, with a height of 0.45 on a phone or 0.75 on a tablet.
    if (ban) {
        Transform& t = ban->transform();
        if (style != 2) {
            if (Transform* second = t.getChild(1)) Destroy(&second->gameObject());
            if (Transform* first = t.getChild(0))
                first->setLocalScale(DeviceTypeChecker::GetDeviceType() == ENUM_Device_Type::Phone
                                         ? kPhoneBannerScale
                                         : kTabletBannerScale);
        } else if (Transform* first = t.getChild(0)) {
            Destroy(&first->gameObject());
        }
    }
    adflags::setFlag(adflags::kUpdate, 1);
}

// The new banner's Start schedules its own Timer, so the replacement repeats every 60 seconds for
// as long as the flags tested there allow it.
void DOYU::Timer() {
    InstantiatePrefab("Ban");
    Destroy(&gameObject());
    MainMenuIH::banners();
}

// ----- DOYU1 -----

void DOYU1::Start() {
    // Destroy is deferred, so the name check below still runs in family mode.
    if (adflags::flag(adflags::kIsFamily) == 1) Destroy(&gameObject());
    if (gameObject().name() == "1")
        if (Transform* third = transform().getChild(2)) third->gameObject().SetActive(true);
}

Task DOYU1::Timer() {
    int count = kFeaturedAppTicks;
    while (count >= 0) {
        co_await WaitForSeconds{1};
        --count;
    }
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (updateUI) updateUI(false);
    // Starts a fresh coroutine with the full count and lets this one end.
    StartCoroutine(Timer());
}

// ----- NutralBuild -----

void NutralBuild::Start() {
    Invoke("OnDisable", kNutralAfter);
}

void NutralBuild::OnDisable() {
    // With family mode on, NativeAdsController uses the panel banner instead of its slots. Objects
    // that are not found below are skipped.
    adflags::setFlag(adflags::kIsFamily, 1);
    adflags::setFlag(adflags::kMGRU, 1);
    adflags::setFlag(adflags::kBanner, 0);
    for (auto name : {adflags::kBigClone, adflags::kBanClone, adflags::kInhouseClone})
        if (GameObject* go = findGameObject(name)) Destroy(go);
}

// ----- HideBanner -----

void HideBanner::Start() {
    // Flag 0 hides the AdViewTest banner and 1 removes the plugin's; any other value touches
    // neither. The in-house banner goes in every case, and OnDisable builds a new one.
    if (adflags::flag(adflags::kAmazonAds) == 0)
        AdViewTest::Hidee();
    else if (adflags::flag(adflags::kAmazonAds) == 1)
        admobplugin::Admob::Instance().removeBanner(std::string(adflags::kDefaultBanner));
    if (GameObject* ban = findGameObject(adflags::kBanClone)) Destroy(ban);
}

void HideBanner::OnDisable() {
    InstantiatePrefab("Ban");
    MainMenuIH::banners();
}

// ----- NativeAdsController -----

namespace {
bool inhouseBannerInFront() {
    return adflags::flag(adflags::kPOP) == 1 && adflags::flag(adflags::kBanner) == 0 &&
           adflags::flag(adflags::kAdspur) == 0;
}

// Style 0 switches children 0 and 1 of the object named "2" together; any other style switches
// child 2 alone.
void setSlots(bool active) {
    if (adflags::flag(adflags::kBanner) == 0) {
        adflags::setChildActive("2", 0, active);
        adflags::setChildActive("2", 1, active);
    } else {
        adflags::setChildActive("2", 2, active);
    }
}
} // namespace

// OnDisable mirrors each step here, so a change to one needs its counterpart in the other.
void NativeAdsController::OnEnable() {
    if (inhouseBannerInFront()) {
        adflags::setCanvasOrder(adflags::kBanClone, kInhouseFrontOrder);
        adflags::setChildActive(adflags::kBanClone, 1, true);
    }
    if (adflags::flag(adflags::kIsFamily) == 0)
        setSlots(true);
    else if (adflags::flag(adflags::kIsFamily) == 1)
        AddsCalling::Pannels_Banner();
}

void NativeAdsController::OnDisable() {
    if (inhouseBannerInFront()) {
        adflags::setCanvasOrder(adflags::kBanClone, kInhouseBehindOrder);
        adflags::setChildActive(adflags::kBanClone, 1, false);
    }
    if (adflags::flag(adflags::kIsFamily) == 0)
        setSlots(false);
    else if (adflags::flag(adflags::kIsFamily) == 1)
        admobplugin::Admob::Instance().removeBanner(std::string(adflags::kDefaultBanner));
}

void NativeAdsController::NextScene() {
    engine().scenes().loadScene("Test");
}

// ----- disapleit -----

void disapleit::Start() {
    // The flag limits this to one run until something sets it back to 0.
    if (adflags::flag(adflags::kDisapleit) != 0) return;
    adflags::setCanvasOrder(adflags::kBanClone, kInhouseBehindOrder);
    Invoke("disable", kPanelHiddenFor);
    adflags::setFlag(adflags::kDisapleit, 1);
}

void disapleit::disable() {
    adflags::setCanvasOrder(adflags::kBanClone, kInhouseFrontOrder);
    // Climbs to the third ancestor: the parent first, then two more steps for i = 1 and 2. A
    // shorter chain ends at null and nothing is hidden.
    Transform* up = transform().parent();
    for (int i = 1; up && i < 3; ++i)
        up = up->parent();
    if (up) up->gameObject().SetActive(false);
}

// ----- GoAwayAtEscapeKey -----

void GoAwayAtEscapeKey::Update() {
    // Takes effect once, since kRefresh is set to 1 below; later frames do nothing more until it
    // is cleared.
    if (adflags::flag(adflags::kBanner) == 0 && adflags::flag(adflags::kRefresh) == 0)
        adflags::setChildActive(adflags::kBanClone, 1, true);
    adflags::setFlag(adflags::kRefresh, 1);
}
