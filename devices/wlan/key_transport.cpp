/*
 * Turns a typed key into bytes and XORs them with the table. The text and hexadecimal forms differ
 * in their checks and in how they make the bytes, then share one XOR step. An empty key passes
 * both and gives empty data, not none.
 */
#include "devices/wlan/key_transport.h"

namespace vt {
namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

Data xorWithTable(Data bytes, const KeyTransportTable& table) {
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] ^= table[i % table.size()];
  return bytes;
}

}  // namespace

std::optional<Data> scrambleKeyText(const std::string& key, const KeyTransportTable& table) {
  if (key.size() > kKeyTransportMaxKeyLength) return std::nullopt;
  Data bytes;
  for (char c : key) {
    // Where char is signed, a byte such as 0xC3 would compare as negative and pass without the
    // cast.
    if (static_cast<unsigned char>(c) > 0x7f) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(c));
  }
  return xorWithTable(std::move(bytes), table);
}

std::optional<Data> scrambleHexKey(const std::string& digits, const KeyTransportTable& table) {
  // The loop below reads digits in twos, so an odd count has to be refused before it starts.
  if (digits.size() % 2 != 0 || digits.size() > 2 * kKeyTransportMaxKeyLength) return std::nullopt;
  Data bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    int high = hexDigit(digits[i]);
    int low = hexDigit(digits[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return xorWithTable(std::move(bytes), table);
}

Data unscrambleKey(const Data& scrambled, const KeyTransportTable& table) {
  return xorWithTable(scrambled, table);
}

}  // namespace vt
