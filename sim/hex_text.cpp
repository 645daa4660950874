/*
 * Each byte gives its high half first, so the bytes 0x00 0x1B become "00-1b"; empty input gives
 * "".
 */
#include "sim/hex_text.h"

namespace vt::sim {

std::string hexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (!out.empty()) out += '-';
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

}  // namespace vt::sim
