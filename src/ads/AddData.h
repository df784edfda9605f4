#pragma once

// The ad settings asset "AddsDataSetting" (assets/config/AddsDataSetting.json): one reference to
// an object template. Loaded on first use of Instance and kept for the process; nothing in the
// game reads it yet.

#include <string>

class AddData {
public:
    std::string prefab; // the object template it names, a prefab under assets/prefabs

    // Null (the error logged once per assets folder) when the asset is missing or malformed.
    static const AddData* Instance();
};
