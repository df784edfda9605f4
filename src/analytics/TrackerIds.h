#pragma once

// The app metadata and tracking ids the analytics trackers read from the ad layer's AddIds
// table: Package, AppName, propertyID, AmazonPropertyID, Bundle and ABundle. Kept here, with the
// same names and values, until that table is part of the game; the trackers read nothing else of
// it. Game code may include this header.

#include <string>

struct TrackerIds {
    std::string Package = "com.vestrel.quillmoor";
    std::string AppName = "Quillmoor";
    std::string propertyID = "UA-000000000-01";       // deployment configuration
    std::string AmazonPropertyID = "UA-000000000-02"; // deployment configuration
    int Bundle = 2;
    int ABundle = 2;
};

// The process-wide values (tests may change them).
TrackerIds& trackerIds();
