#pragma once

// The numbers and stored-setting keys the game's folders share, and the reset of the game's
// static state. Any game or app file may include it; the engine layer never does.

#include <string_view>

namespace game {

// Five levels, indices 0 to 4, all played in the same level scene.
inline constexpr int kLevelCount = 5;
inline constexpr int kLastLevelIndex = kLevelCount - 1;

// The stored settings the game reads and writes (integers; a key never written reads 0).
// "Activity": the highest level index whose button the level selection makes pressable (0: only
// the first level); raised when a level is won and by the unlock buttons.
inline constexpr std::string_view kActivityKey = "Activity";
// The "Activity" value the unlock-all button stores: above every level index.
inline constexpr int kAllLevelsUnlocked = 9;
// "sound": 1 means sound off; 2 (stored by the sound-on button) or any other value, including
// the default 0, means sound on.
inline constexpr std::string_view kSoundKey = "sound";
inline constexpr int kSoundOff = 1;
inline constexpr int kSoundOn = 2;
// "coin": the coin total, raised for every completed mission; nothing in the game reads it back.
inline constexpr std::string_view kCoinKey = "coin";
// "AmazonAds": not 0 in Amazon mode, 0 in Google Play mode; written by the ad bootstrap.
inline constexpr std::string_view kAmazonAdsKey = "AmazonAds";

// True when the stored "sound" says sound is off (only the value 1 does). Needs a live engine.
bool soundIsOff();

// Puts every static of the game back to its fresh-start value: level index 0, no level held at
// the last one, no manager instance, no service hooks installed. A test fixture calls it before
// and after each test, so no test depends on the ones before it. A new game static is reset here.
void resetGameStatics();

} // namespace game
