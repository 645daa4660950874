#pragma once
// IEEE 1284 device IDs: the key:value text a printer gives for the class request GET_DEVICE_ID,
// after a 2-byte length (most significant byte first) that counts the whole reply. The channel
// reads the text in three ways, each with its own rule; all of them stay inside the reply.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

// The value of key (for example "MDL:"), else of alias, both found anywhere in the text ignoring
// case; leading spaces skipped, ended by ";" or the end of the text. None when neither occurs.
std::optional<std::string> VTUSBCopyDeviceIDValue(std::string_view deviceID, std::string_view key,
                                                  std::string_view alias);

// The length a device-ID reply declares; none for a reply shorter than its two length bytes.
std::optional<std::size_t> deviceIDDeclaredLength(const std::uint8_t* reply, std::size_t received);

// The text of a reply by its declared length (UTF-8); none when the declared length is below 2 or
// the text is not UTF-8. A reply shorter than it declares gives what arrived.
std::optional<std::string> deviceIDTextByDeclaredLength(const std::uint8_t* reply,
                                                        std::size_t received);

// The text of a reply up to the position its low length byte gives (at most 255), as the
// controller reads it.
std::string deviceIDTextByLowLengthByte(const std::uint8_t* reply, std::size_t received);

// The text of a reply after its two length bytes up to the first zero byte, as the watch reads it.
std::string deviceIDTextAfterLength(const std::uint8_t* reply, std::size_t received);

// The watch's field rule: the value after key (case-sensitive, "MFG:") up to the next double
// quote or ";" (or the end); none when the key is missing or the value is over 256 characters.
std::optional<std::string> deviceIDField(std::string_view text, std::string_view key);

}  // namespace vt
