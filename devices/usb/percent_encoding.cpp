/*
 * Converts text to percent-encoded form and back, byte by byte. "%" itself is escaped on encoding,
 * so decoding restores the original text.
 */
#include "devices/usb/percent_encoding.h"

#include "foundation/utf8.h"

namespace vt {
namespace {

bool leftAsIs(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!$&'()*+,-./:;=?@_").find(static_cast<char>(c)) !=
         std::string_view::npos;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string VTURLPercentEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (char ch : text) {
    // Made unsigned so that bytes from 0x80 up give a digit index of 0 to 15 rather than a
    // negative one.
    auto c = static_cast<unsigned char>(ch);
    if (leftAsIs(c)) {
      encoded.push_back(ch);
    } else {
      encoded += {'%', kDigits[c >> 4], kDigits[c & 0x0F]};
    }
  }
  return encoded;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.push_back(text[i]);
      continue;
    }
    // Both digits must exist: "%41" passes with i = 0, "%4" fails.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = hexValue(text[i + 1]);
    int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded.push_back(static_cast<char>(high << 4 | low));
    i += 2;
  }
  // Checked on the whole result, since one character can span several escapes.
  if (!isValidUTF8(decoded)) return std::nullopt;
  return decoded;
}

}  // namespace vt
