#pragma once
// USB string descriptors as UTF-8 text.

#include <cstddef>
#include <cstdint>

#include "platform/usb.h"

namespace vt {

// Reads string descriptor index in the language into buffer (at least 6 bytes, else
// kUSBReturnBadArgument) as zero-terminated UTF-8, each UTF-16 unit converted on its own, at
// most 127 units and never past the buffer. 0 with an empty text when the device has no text.
platform::USBReturn VTUSBCopyStringDescriptor(platform::USBDevice& device, std::uint8_t index,
                                              char* buffer, std::size_t bufferSize,
                                              std::uint16_t language);

// The language to ask a device's strings in: the first of its language table (string 0), as the
// system's own USB tools ask, else U.S. English (0x0409) for a device without a table.
std::uint16_t VTUSBStringLanguage(platform::USBDevice& device);

}  // namespace vt
