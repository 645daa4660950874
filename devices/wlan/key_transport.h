#pragma once
// How a network key travels to a machine in setup mode: each byte XORed with the setting's
// 16-byte table (byte i with entry i mod 16). This only keeps the key from reading as plain text
// on the setup network; it protects nothing. A text key is taken as its bytes (at most 64
// ASCII characters, the longest WPA key); a hexadecimal key (10 or 26 digits of WEP) first
// becomes one byte per pair of digits, high digit first. The same XOR undoes it, which is what
// the simulator's machines do.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/value.h"

namespace vt {

using KeyTransportTable = std::array<std::uint8_t, 16>;

inline constexpr std::size_t kKeyTransportMaxKeyLength = 64;

// None for a key longer than 64 characters or with a character outside ASCII.
std::optional<Data> scrambleKeyText(const std::string& key, const KeyTransportTable& table);
// None for an odd count of digits, a character that is no hexadecimal digit or more than 128
// digits.
std::optional<Data> scrambleHexKey(const std::string& digits, const KeyTransportTable& table);
// The bytes as they were before scrambling.
Data unscrambleKey(const Data& scrambled, const KeyTransportTable& table);

}  // namespace vt
