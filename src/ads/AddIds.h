#pragma once

// The ad-network identifiers, tracking ids and app metadata that the ad and analytics code
// reads: a static table, filled from the deployment configuration assets/config/AddIds.json
// (schema and forms in docs/ads.md), never from values in the program. The signing-keystore
// passwords and paths are not here: they are build settings (SigningSettings.h). Any game file
// may include it.

#include "platform/core/Component.h"

#include <filesystem>
#include <string>
#include <vector>

class AddIds : public platform::Component {
public:
    static std::string AdmobBannerId;
    static std::string AdmobInterstitialId;
    static std::string AdmobNativeBannerId;
    static std::string FBBanner;
    static std::string FBInit;
    static std::string FBRv;
    static std::string propertyID;
    static std::string Appkey;
    static std::string MoreGamesURL;
    static std::string AppName;
    static std::string Package;
    static std::string Version;
    static int Bundle;
    static std::string AdmobBannerId_Amazon;
    static std::string AdmobInterstitialId_Amazon;
    static std::string AppID;
    static std::string InterstitialZoneID;
    static std::string ChartbostApp;
    static std::string ChartboostSig;
    static std::string AmazonPropertyID;
    static std::string AAppName;
    static std::string APackage;
    static std::string AVersion;
    static int ABundle;
    static std::string nutralbuild;
    // Deployment values the other tables of the ad layer need.
    static std::string AppLovinSdkKey;        // 86 characters of letters, digits, "-" and "_"
    static std::string PrivacyPolicyURL;      // empty in this build
    static std::string TestDeviceId;          // the physical test device of the request builder
    static std::string SampleRewardedVideoId; // the network's published test unit

    // Fills the table from the file (every field is required, each in its form); on any error
    // the table is left empty and the errors come back as "file:/Field: what".
    static std::vector<std::string> Load(const std::filesystem::path& file);
    // Loads <assets>/config/AddIds.json of the running engine once per assets folder; errors
    // are logged. Every ad component calls it before it reads the table.
    static void EnsureLoaded();
    // Empties the table (a fresh process has it so).
    static void Reset();
};
