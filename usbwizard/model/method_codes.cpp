/*
 * Tests method codes against bit masks and translates the computer's wireless texts into method
 * codes, matching them exactly.
 */
#include "usbwizard/model/method_codes.h"

namespace vt {

bool TAVOIsEnterpriseMethod(std::int32_t authentication) {
  return TAVOMaskHasMethod(kTAVOEnterpriseMethodMask, authentication);
}

bool TAVOMaskHasMethod(std::uint64_t mask, std::int32_t code) {
  // Keeps the shift between 0 and 63; a negative or larger one is undefined.
  if (code < 1 || code > 64) return false;
  // For mask 0x1D040 and code 7, the shift by 6 gives 0x741, whose lowest bit is 1: held.
  return (mask >> (code - 1)) & 1;
}

std::optional<TAVOEncryptionChoice> TAVOEncryptionFromText(std::string_view text) {
  if (text == "none") return TAVOEncryptionChoice{1, false};
  if (text == "WEP") return TAVOEncryptionChoice{kTAVOEncryptionWEP, false};
  if (text == "TKIP") return TAVOEncryptionChoice{kTAVOEncryptionTKIP, false};
  if (text == "AES") return TAVOEncryptionChoice{kTAVOEncryptionAES, false};
  // Shares the code of plain AES; only the flag tells them apart.
  if (text == "TKIP/AES") return TAVOEncryptionChoice{kTAVOEncryptionAES, true};
  return std::nullopt;
}

std::optional<std::int32_t> TAVOAuthenticationFromText(std::string_view text) {
  if (text == "open") return kTAVOAuthOpenSystem;
  if (text == "shared") return kTAVOAuthSharedKey;
  if (text == "WPAWPA2") return 3;
  return std::nullopt;
}

}  // namespace vt
