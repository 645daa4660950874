/*
 * Reads device-ID replies in two steps: the deviceIDText functions cut the text out of the raw
 * bytes, each with its own idea of where it ends, and VTUSBCopyDeviceIDValue or deviceIDField then
 * picks one value out of a text. The functions keep no state and return copies, so results outlive
 * the reply buffer.
 */
#include "devices/usb/device_id.h"

#include <algorithm>

#include "foundation/ascii.h"
#include "foundation/utf8.h"

namespace vt {
namespace {

std::size_t findIgnoringCase(std::string_view text, std::string_view key) {
  // An empty key counts as missing; std::search would report it as found at position 0.
  if (key.empty() || key.size() > text.size()) return std::string_view::npos;
  auto it = std::search(text.begin(), text.end(), key.begin(), key.end(), [](char a, char b) {
    return asciiLower(a) == asciiLower(b);
  });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

std::string_view bytes(const std::uint8_t* reply, std::size_t begin, std::size_t end) {
  // Guards the subtraction, which would wrap around to a huge size for a reply or declared length
  // shorter than the two length bytes.
  if (end <= begin) return {};
  return {reinterpret_cast<const char*>(reply) + begin, end - begin};
}

}  // namespace

std::optional<std::string> VTUSBCopyDeviceIDValue(std::string_view deviceID, std::string_view key,
                                                  std::string_view alias) {
  std::size_t at = findIgnoringCase(deviceID, key);
  std::size_t keyLength = key.size();
  // The alias is tried only when the key occurs nowhere, so a key late in the text wins over an
  // earlier alias.
  if (at == std::string_view::npos) {
    at = findIgnoringCase(deviceID, alias);
    keyLength = alias.size();
  }
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = deviceID.substr(at + keyLength);
  std::size_t start = value.find_first_not_of(' ');
  // Nothing but spaces, or nothing at all, follows the key: the field is present but empty, which
  // differs from none.
  if (start == std::string_view::npos) return std::string();
  value.remove_prefix(start);
  return std::string(value.substr(0, value.find(';')));
}

std::optional<std::size_t> deviceIDDeclaredLength(const std::uint8_t* reply, std::size_t received) {
  if (received < 2) return std::nullopt;
  // Bytes 01 08 give 0x0108, or 264.
  return static_cast<std::size_t>(reply[0]) << 8 | reply[1];
}

std::optional<std::string> deviceIDTextByDeclaredLength(const std::uint8_t* reply,
                                                        std::size_t received) {
  std::optional<std::size_t> declared = deviceIDDeclaredLength(reply, received);
  if (!declared || *declared < 2) return std::nullopt;
  // The declared length includes its own two bytes: 12 selects positions 2 to 11, which is 10
  // characters.
  std::string_view text = bytes(reply, 2, std::min(*declared, received));
  if (!isValidUTF8(text)) return std::nullopt;
  return std::string(text);
}

std::string deviceIDTextByLowLengthByte(const std::uint8_t* reply, std::size_t received) {
  if (received < 2) return {};
  // The high byte is ignored: a declared 0x0108 is read as 8 and gives 6 characters, and 0x0100
  // gives an empty text.
  return std::string(bytes(reply, 2, std::min<std::size_t>(reply[1], received)));
}

std::string deviceIDTextAfterLength(const std::uint8_t* reply, std::size_t received) {
  std::string_view text = bytes(reply, 2, received);
  return std::string(text.substr(0, text.find('\0')));
}

std::optional<std::string> deviceIDField(std::string_view text, std::string_view key) {
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view value = text.substr(at + key.size());
  value = value.substr(0, value.find_first_of("\";"));
  // Exactly 256 bytes still pass. A longer value is refused as a whole, not shortened.
  if (value.size() > 256) return std::nullopt;
  return std::string(value);
}

}  // namespace vt
