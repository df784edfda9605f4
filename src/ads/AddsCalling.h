#pragma once

// The one entry point through which game code asks for ads and for the store actions of the
// menus. Every decision is taken afresh from the stored flags (AdFlags.h) and from the readiness
// of each network's ad at the moment of the call; the facade stores nothing. All operations are
// static, take nothing and report nothing (a network with no ad is passed over). Any game file
// may include it; scene events reach the operations on any AddsCalling component.

#include "platform/core/Component.h"

#include <string>

class AddsCalling : public platform::Component {
public:
    static void Show_Ads();            // chain A: interstitial
    static void Amazon_Show_Ads();     // the AdMob interstitial of Amazon mode
    static void Show_Rewarded_Ads();   // chain B: rewarded ("adspur" not consulted)
    static void Show_Rating();         // the store page; logs the screen "RU"
    static void More_Games();          // developer page, or the rating page
    static void Top_Banner();          // chain C
    static void Pannels_Banner();      // the plugin's panel banner, while "POP" is 1
    static void Remove_Banner();       // every banner off, "banner" = 0
    static void Admob_Banner_Failed(); // the in-house banner replaces the network banner
    static void Open_PrivacyPolicy();

    // The store pages of a package: the Amazon Appstore deep link or the Google Play page.
    static std::string amazonStoreLink(const std::string& package);
    static std::string googlePlayLink(const std::string& package);
};

// Points the game's service seams (interstitial, rating, more games) at the facade.
void installAdHooks();
