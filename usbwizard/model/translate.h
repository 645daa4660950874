#pragma once
// TAVOTranslate: the machine's forms of texts and addresses. Texts travel as hexadecimal byte
// lists of their UTF-8 encoding, addresses as two-digit hexadecimal octets, and the machine's
// capability masks as hexadecimal text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

class TAVOTranslate {
 public:
  // The UTF-8 bytes as two lower-case hexadecimal digits each: "Ab" gives "4162".
  static std::string getDecodedString(std::string_view text);
  // Digit pairs joined by "-" ("616263" gives "61-62-63"; an odd length keeps its last three
  // digits together); exactly two digits get the prefix "0x"; one or three digits stay as they are.
  static std::string dividingString(std::string_view digits);
  // Each dotted part as two upper-case hexadecimal digits, joined by "-": "10.0.0.255" gives
  // "0A-00-00-FF". A part that is not a number counts as 0; a part above 255 as its low byte.
  static std::string stringIPToHexFormatString(std::string_view address);
  // Two upper-case hexadecimal digits.
  static std::string intToString(std::uint8_t n);
  // Hexadecimal text as a number: bytes other than 0-9, a-f and A-F count as the digit 0.
  static std::uint64_t stringToLong(std::string_view hex);
  // The divided form back as text: the "-" removed, digit pairs as bytes up to the first zero
  // byte. None when the bytes are not UTF-8.
  static std::optional<std::string> UTF8StrToString(std::string_view divided);
};

}  // namespace vt
