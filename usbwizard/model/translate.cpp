/*
 * Converts texts, addresses and numbers to the machine's hexadecimal forms and back. For output,
 * getDecodedString yields bare digits and dividingString then separates them; UTF8StrToString
 * undoes both steps through stringToLong. The functions keep no state, so they can be called in
 * any order.
 */
#include "usbwizard/model/translate.h"

#include "foundation/utf8.h"

namespace vt {
namespace {

int digitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

std::string TAVOTranslate::getDecodedString(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(text.size() * 2);
  for (char c : text) {
    // Without the unsigned byte, a char of 0x80 or more could be negative, and the shift would
    // index outside kDigits.
    auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

std::string TAVOTranslate::dividingString(std::string_view digits) {
  if (digits.size() == 2) return "0x" + std::string(digits);
  if (digits.size() < 4) return std::string(digits);
  std::string divided(digits);
  std::size_t dashes = digits.size() / 2 - 1;
  // Each dash already inserted moves the next place by one, hence steps of 3: "616263" gets 2
  // dashes, at 2 and 5.
  for (std::size_t i = 0; i < dashes; ++i) divided.insert(2 + 3 * i, 1, '-');
  return divided;
}

std::string TAVOTranslate::intToString(std::uint8_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[n >> 4], kDigits[n & 0x0F]};
}

std::string TAVOTranslate::stringIPToHexFormatString(std::string_view address) {
  std::string out;
  std::size_t start = 0;
  while (true) {
    std::size_t end = address.find('.', start);
    std::string_view part =
        address.substr(start, end == std::string_view::npos ? end : end - start);
    // Leading decimal digits, as a text's integer value reads them.
    std::size_t i = 0;
    while (i < part.size() && part[i] == ' ') ++i;
    unsigned value = 0;
    for (; i < part.size() && part[i] >= '0' && part[i] <= '9'; ++i) {
      // The mask keeps a long run of digits from overflowing and leaves the low byte intact: 300
      // is 0x12C and ends as "2C".
      value = (value * 10 + static_cast<unsigned>(part[i] - '0')) & 0xFFFFFF;
    }
    if (!out.empty() || start > 0) out += '-';
    out += intToString(static_cast<std::uint8_t>(value));
    if (end == std::string_view::npos) return out;
    start = end + 1;
  }
}

std::uint64_t TAVOTranslate::stringToLong(std::string_view hex) {
  std::uint64_t value = 0;
  // More than 16 digits push the highest ones out, leaving the low 64 bits.
  for (char c : hex) value = value * 16 + static_cast<std::uint64_t>(digitValue(c));
  return value;
}

std::optional<std::string> TAVOTranslate::UTF8StrToString(std::string_view divided) {
  std::string digits;
  for (char c : divided) {
    if (c != '-') digits += c;
  }
  std::string bytes;
  // An unpaired last digit is dropped.
  for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
    auto byte = static_cast<char>(stringToLong(std::string_view(digits).substr(i, 2)));
    if (byte == 0) break;
    bytes += byte;
  }
  if (!isValidUTF8(bytes)) return std::nullopt;
  return bytes;
}

}  // namespace vt
