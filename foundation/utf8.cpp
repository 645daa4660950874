/*
 * Checks bytes for UTF-8 and XML, and replaces what XML text may not hold. The functions build on
 * each other: isXmlText first asks isValidUTF8, and xmlCharactersOnly rewrites only what isXmlText
 * refuses.
 */
#include "foundation/utf8.h"

#include <cstdint>

namespace vt {

bool isValidUTF8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<std::uint8_t>(bytes[i]);
    std::size_t extra;
    std::uint32_t code;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      // Leads 0xC0 and 0xC1 could only begin overlong forms and are refused, so the overlong test
      // below needs no two-byte case.
      extra = 1;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      code = lead & 0x07;
    } else {
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap.
    if (extra > bytes.size() - i - 1) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<std::uint8_t>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 starts with 0x03 and gives (0x03 << 6) | 0x29
      // = 0xE9.
      code = (code << 6) | (next & 0x3F);
    }
    bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF) return false;
    i += extra + 1;
  }
  return true;
}

bool isXmlText(std::string_view bytes) {
  if (!isValidUTF8(bytes)) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<std::uint8_t>(bytes[i]);
    if (b < 0x20 && b != '\t' && b != '\n') return false;
    // U+FFFE and U+FFFF are no XML characters.
    if (b == 0xEF && i + 2 < bytes.size() && static_cast<std::uint8_t>(bytes[i + 1]) == 0xBF &&
        (static_cast<std::uint8_t>(bytes[i + 2]) & 0xFE) == 0xBE)
      return false;
  }
  return true;
}

std::string xmlCharactersOnly(std::string_view bytes) {
  if (isXmlText(bytes)) return std::string(bytes);
  std::string out;
  // Works by bytes, not characters: C3 A9 in a refused text becomes two U+FFFD.
  for (char c : bytes) {
    auto b = static_cast<std::uint8_t>(c);
    if ((b >= 0x20 && b < 0x7F) || c == '\t' || c == '\n')
      out += c;
    else
      out += "\xEF\xBF\xBD";
  }
  return out;
}

}  // namespace vt
