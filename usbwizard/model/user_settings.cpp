/*
 * Derives the size and type codes of a WEP key from its length alone, without looking at which
 * characters it holds.
 */
#include "usbwizard/model/user_settings.h"

namespace vt {

std::int32_t wepKeySizeForLength(std::size_t characters) {
  if (characters == 5 || characters == 10) return 1;
  if (characters == 13 || characters == 26) return 2;
  return 0;
}

std::int32_t wepKeyTypeForLength(std::size_t characters) {
  if (characters == 5 || characters == 13) return 2;
  if (characters == 10 || characters == 26) return 1;
  return 0;
}

std::size_t characterCount(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only the other bytes are counted.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  }
  return n;
}

void TAVOUserSettings::setWEPKey(std::string key) {
  // The count must come before the move, which leaves key with unspecified content.
  std::size_t characters = characterCount(key);
  networkKey = std::move(key);
  wepKeySize = wepKeySizeForLength(characters);
  wepKeyType = wepKeyTypeForLength(characters);
}

}  // namespace vt
