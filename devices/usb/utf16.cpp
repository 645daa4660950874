/*
 * Encodes UTF-16 code units as UTF-8 bytes. Both public functions end in one encoder that picks
 * one to four bytes by the size of the code point; the string version joins surrogate pairs first,
 * while the single-unit version hands its unit straight on.
 */
#include "devices/usb/utf16.h"

namespace vt {
namespace {

void appendCodePoint(std::string& text, char32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool isHighSurrogate(char16_t u) {
  return u >= 0xD800 && u < 0xDC00;
}
bool isLowSurrogate(char16_t u) {
  return u >= 0xDC00 && u < 0xE000;
}

}  // namespace

void appendUTF8Unit(std::string& text, char16_t unit) {
  appendCodePoint(text, unit);
}

std::string utf8FromUTF16(std::u16string_view units) {
  std::string text;
  for (std::size_t i = 0; i < units.size(); ++i) {
    char16_t u = units[i];
    if (isHighSurrogate(u) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, which
      // takes four bytes.
      appendCodePoint(text, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      // The low half is used up; without this step it would come round again as a lone surrogate.
      ++i;
    } else if (isHighSurrogate(u) || isLowSurrogate(u)) {
      appendCodePoint(text, 0xFFFD);
    } else {
      appendCodePoint(text, u);
    }
  }
  return text;
}

}  // namespace vt
