#pragma once

// Which apps the more-apps page featured this run: `urls` every featured id, `onlyOnDisplay`
// those featured and not tapped since. Lives on its component, never stored. Game code may
// include this header.

#include "platform/core/Component.h"

#include <string>
#include <vector>

class BundleIdList : public platform::Component {
public:
    inline static platform::Ref<BundleIdList> instance;
    int locker = 0, moreAppLocker = 0; // kept as scene data; no locking happens
    std::vector<std::string> urls;
    std::vector<std::string> onlyOnDisplay;

    void Awake() override { instance = this; }
};
