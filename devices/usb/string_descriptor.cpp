/*
 * Fetches USB string descriptors with GET_DESCRIPTOR control requests and turns their
 * little-endian UTF-16 into UTF-8. The two functions share no state: a caller gets a language from
 * the first and passes it to the second. That one asks for the header to learn the length, then
 * for the whole descriptor.
 */
#include "devices/usb/string_descriptor.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "devices/usb/utf16.h"

namespace vt {

using namespace vt::platform;

namespace {
constexpr std::uint8_t kStringDescriptorType = 3;
constexpr std::size_t kMostUnits = 127;
constexpr std::uint16_t kUSEnglish = 0x0409;
}  // namespace

std::uint16_t VTUSBStringLanguage(USBDevice& device) {
  std::uint8_t table[255] = {};
  USBDeviceRequest request{0x80, 6, 0x0300, 0, sizeof table, table};
  USBReturn status = device.deviceRequest(request);
  // A table is normally shorter than the 255 bytes asked for, so an underrun counts as an answer.
  // Four bytes are the header and one language.
  if ((status != kUSBReturnSuccess && status != kUSBReturnUnderrun) || request.lengthDone < 4 ||
      table[1] != kStringDescriptorType || table[0] < 4) {
    return kUSEnglish;
  }
  auto first = static_cast<std::uint16_t>(table[2] | table[3] << 8);
  return first != 0 ? first : kUSEnglish;
}

USBReturn VTUSBCopyStringDescriptor(USBDevice& device, std::uint8_t index, char* buffer,
                                    std::size_t bufferSize, std::uint16_t language) {
  if (!buffer || bufferSize < 6) return kUSBReturnBadArgument;
  // Terminates the text for every later return, as the loop below copies characters only.
  std::memset(buffer, 0, bufferSize);

  std::uint8_t descriptor[256] = {};
  USBDeviceRequest request{0x80,     6, static_cast<std::uint16_t>(0x0300 + index),
                           language, 2, descriptor};
  // First the header alone, to learn the length; some devices only answer a full-size request.
  USBReturn status = device.deviceRequest(request);
  if (status != kUSBReturnSuccess && status != kUSBReturnOverrun) {
    request.length = sizeof descriptor;
    status = device.deviceRequest(request);
    if (status != kUSBReturnSuccess && status != kUSBReturnUnderrun) return status;
  }
  std::size_t length = descriptor[0];
  if (length == 0) return kUSBReturnSuccess;
  if (descriptor[1] != kStringDescriptorType) return kUSBReturnError;
  // Two header bytes and two per unit make an even length; an odd one loses its last byte, 9
  // becoming 8.
  length &= ~std::size_t{1};

  // Otherwise the type check below could pass on bytes left from the first reply.
  std::memset(descriptor, 0, sizeof descriptor);
  request.length = static_cast<std::uint16_t>(length);
  status = device.deviceRequest(request);
  if (status != kUSBReturnSuccess && status != kUSBReturnUnderrun) return status;
  if (descriptor[1] != kStringDescriptorType) return kUSBReturnError;
  std::size_t received = std::min<std::size_t>(request.lengthDone, length);
  if (received < 4) return kUSBReturnSuccess;

  // For "0A1B" 10 bytes arrive, giving (10 - 2) / 2 = 4 units.
  std::size_t units = std::min((received - 2) / 2, kMostUnits);
  std::size_t used = 0;
  for (std::size_t i = 0; i < units; ++i) {
    auto unit = static_cast<char16_t>(descriptor[2 + 2 * i] | descriptor[3 + 2 * i] << 8);
    if (unit == 0) break;
    std::string bytes;
    appendUTF8Unit(bytes, unit);
    if (used + bytes.size() + 1 > bufferSize) break;  // keep room for the terminator
    std::memcpy(buffer + used, bytes.data(), bytes.size());
    used += bytes.size();
  }
  return kUSBReturnSuccess;
}

}  // namespace vt
