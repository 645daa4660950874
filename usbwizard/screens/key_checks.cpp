/*
 * Checks names and keys in two separate ways. Settings read from the computer get a yes or no
 * based on byte length and content, while typed keys are measured with characterCount and yield a
 * dialog code on failure. The two sets of rules differ, so a change to one does not carry over to
 * the other.
 */
#include "usbwizard/screens/key_checks.h"

#include <algorithm>
#include <cctype>

#include "usbwizard/model/method_codes.h"

namespace vt {

bool TAVOIsHexDigits(std::string_view text) {
  // Empty text passes, so callers check the length themselves. The unsigned char parameter matters
  // because isxdigit is undefined for negative values.
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; });
}

bool TAVOIsASCII(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c < 128; });
}

bool TAVOIsValidSSID(std::string_view ssid) {
  return !ssid.empty() && ssid.size() <= 64 && TAVOIsASCII(ssid);
}

bool TAVOIsValidWepKey(std::string_view key) {
  switch (key.size()) {
    case 5:
    case 13:
      return TAVOIsASCII(key);
    case 10:
    case 26:
      return TAVOIsHexDigits(key);
    default:
      return false;
  }
}

bool TAVOIsValidPassphrase(std::string_view key) {
  if (key.size() < 8 || key.size() > 64) return false;
  // Length decides the form: 63 characters are a pass phrase, while exactly 64 must all be
  // hexadecimal digits.
  return key.size() == 64 ? TAVOIsHexDigits(key) : TAVOIsASCII(key);
}

bool TAVOIsValidWlanSetting(const TAVOUserSettings& s) {
  if (!TAVOIsValidSSID(s.ssid)) return false;
  if (s.encryption == kTAVOEncryptionWEP &&
      (s.authentication == kTAVOAuthOpenSystem || s.authentication == kTAVOAuthSharedKey)) {
    return TAVOIsValidWepKey(s.networkKey);
  }
  if ((s.encryption == kTAVOEncryptionTKIP || s.encryption == kTAVOEncryptionAES) &&
      s.authentication == 3) {
    return TAVOIsValidPassphrase(s.networkKey);
  }
  // Other combinations of encryption and authentication pass on the name alone, without a look at
  // the key.
  return true;
}

std::optional<int> TAVOWepKeyChecked(std::string_view key) {
  switch (characterCount(key)) {
    case 5:
    case 13:
      return std::nullopt;
    case 10:
    case 26:
      // Ten characters with a "z" among them give the not-hexadecimal code, whereas eleven
      // hexadecimal digits give the wrong-length code.
      if (TAVOIsHexDigits(key)) return std::nullopt;
      return kTAVOKeyWEPNotHexadecimal;
    default:
      return kTAVOKeyWrongWEPLength;
  }
}

std::optional<int> TAVOPassPhraseKeyChecked(std::string_view key) {
  const std::size_t n = characterCount(key);
  // A typed key of 64 is refused here, even if it is hexadecimal, unlike in TAVOIsValidPassphrase.
  if (n >= 8 && n <= 63) return std::nullopt;
  return kTAVOKeyWrongPassphraseLength;
}

std::optional<int> TAVONetworkKeyChecked(std::int32_t encryption, std::string_view key) {
  return encryption == kTAVOEncryptionWEP ? TAVOWepKeyChecked(key) : TAVOPassPhraseKeyChecked(key);
}

void TAVONetworkKeyShiftOut(TAVOUserSettings& settings, std::string key) {
  // The encryption must already be in the record, since it decides how the key is stored.
  if (settings.encryption == kTAVOEncryptionWEP) {
    settings.setWEPKey(std::move(key));
  } else {
    settings.networkKey = std::move(key);
  }
}

}  // namespace vt
