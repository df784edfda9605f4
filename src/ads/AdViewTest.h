#pragma once

// The Audience Network banner of Google Play mode: the top banner of chain C (falling back to
// the AdMob top-centre banner), the bottom banner, hiding every banner, the placement adapted to
// the stored banner style, and the ironSource banner-failure switch to the in-house banner.
// Kept across scene loads; `instance` is the last one started.

#include "ads/DeviceTypeChecker.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/services/ads/AudienceNetwork.h"
#include "platform/ui/Rect.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using AdPosition = platform::audience::AdPosition;
using AdSize = platform::audience::AdSize;

// The adapted banner view's placement on a W x H screen (the network's units), for the banner
// style ("banner") and device type: full width in style 1, half width and centred otherwise.
namespace adview {
// BANNER_HEIGHT_50: 50 on a tablet; on a phone 40 in style 1, else 50. _90: 90. _250: 250.
float height(AdSize size, int style, ENUM_Device_Type device);
// TOP: y 0; BOTTOM: y = H - height; CUSTOM: warns "Use Show(double y) instead", y 0.
platform::Rect at(AdPosition position, float W, float H, float height, int style);
platform::Rect atY(float y, float W, float height, int style);
platform::Rect atXY(float x, float y, float W, float height, int style);
} // namespace adview

class AdViewTest : public platform::Component {
public:
    static platform::Ref<AdViewTest> instance;
    // Subscribers of the ironSource banner failure, told while "POP" is 1.
    static std::vector<std::function<void(const std::string& error)>> BannerAdLoadFailed;

    std::shared_ptr<platform::audience::AdView> adView;
    AdPosition currentAdViewPosition = AdPosition::TOP;
    std::string currentDeviceOrientation;

    void Awake() override;
    void Start() override;
    void Update() override; // re-applies the position when the device turns

    void ShowBannerTop();
    void ShowBannerBottom();
    // AdMob view hidden, ironSource banner hidden, the in-house banner's child 0 off, the
    // Audience Network banner disposed. Works without an instance (then no Audience banner).
    static void Hidee();
    void setAdViewPosition(AdPosition position);
    void ChangePosition(); // CUSTOM -> TOP -> BOTTOM -> CUSTOM
    void NextScene();      // "NativeAdScene"

    // The ironSource banner-load failure: see docs/ads.md.
    static void onIronSourceBannerFailed(const std::string& error);

private:
    void showAt(AdPosition position);
    void showAtY(float y);
};
