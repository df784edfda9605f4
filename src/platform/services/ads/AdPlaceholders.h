#pragma once

// The on-screen stand-ins of shown ads, built from UI-kit objects (Canvas, Image, Text, Button)
// so that the desktop front end draws them and headless clicks reach them. Internal to the ad
// simulators; AdNetworks owns what these return.

#include "platform/ui/Rect.h"

#include <functional>
#include <string>

namespace platform {
class Engine;
class GameObject;
} // namespace platform

namespace platform::ads {

// Sorting orders above every game canvas: a shown ad covers the game, banners sit under it.
inline constexpr int kFullScreenAdOrder = 1000; // over the game's canvases (they use -10 to 5)
inline constexpr int kBannerOrder = 900;

// "AdPlaceholder": a root canvas, a dark full-screen "Frame" with the title, and a "Close"
// button (its click runs onClose). Kept across scene loads.
GameObject& makeFullScreenPlaceholder(Engine& engine, const std::string& title,
                                      std::function<void()> onClose);
// "AdBanner <id>": a root canvas with one labelled strip at the rectangle in screen pixels.
GameObject& makeBannerStrip(Engine& engine, const std::string& id, const Rect& pixels,
                            const std::string& label);

} // namespace platform::ads
