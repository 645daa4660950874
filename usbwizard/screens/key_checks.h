#pragma once
// The checks of network names and keys: those the computer's own settings must pass before the
// wizard offers them, and those of a key the user typed, which name the invalid-key dialog's
// code when they fail.

#include <cstdint>
#include <optional>
#include <string_view>

#include "usbwizard/model/user_settings.h"

namespace vt {

// Codes of the invalid-key dialog.
inline constexpr int kTAVOKeyWrongWEPLength = 0;
inline constexpr int kTAVOKeyWEPNotHexadecimal = 1;
inline constexpr int kTAVOKeyWrongPassphraseLength = 2;

// The computer's settings: a name of 1 to 64 ASCII characters.
bool TAVOIsValidSSID(std::string_view ssid);
// 5 or 13 ASCII characters, or 10 or 26 hexadecimal digits.
bool TAVOIsValidWepKey(std::string_view key);
// 8 to 63 ASCII characters, or 64 hexadecimal digits.
bool TAVOIsValidPassphrase(std::string_view key);
// The name, and the key the encryption and authentication need.
bool TAVOIsValidWlanSetting(const TAVOUserSettings& settings);

// A typed WEP key: none when accepted, else the dialog's code.
std::optional<int> TAVOWepKeyChecked(std::string_view key);
// A typed pass phrase: 8 to 63 characters.
std::optional<int> TAVOPassPhraseKeyChecked(std::string_view key);

// The key screen: a WEP key with WEP encryption, else a pass phrase; Next needs a key.
std::optional<int> TAVONetworkKeyChecked(std::int32_t encryption, std::string_view key);
inline bool TAVONetworkKeyNextEnabled(std::string_view key) {
  return !key.empty();
}
// Leaving the key screen: the key into the record, classified when it is a WEP key.
void TAVONetworkKeyShiftOut(TAVOUserSettings& settings, std::string key);

bool TAVOIsHexDigits(std::string_view text);
bool TAVOIsASCII(std::string_view text);

}  // namespace vt
