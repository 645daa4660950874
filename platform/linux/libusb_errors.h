#pragma once
// How libusb's results and topology map onto the system's USB return codes and location IDs.

#include <cstdint>

#include "platform/usb.h"

namespace vt::platform {

// A libusb error (or LIBUSB_SUCCESS) as the system's code: busy is exclusive access, a pipe
// error is a stall, a vanished device is the terminated message.
USBReturn usbReturnFromLibusb(int libusbError);

// The location ID of a device: the bus number in the top byte, then one hexadecimal digit per
// hub port from the root, at most six levels (ports above 15 keep their low digit).
std::uint32_t composeLocationID(std::uint8_t busNumber, const std::uint8_t* portNumbers,
                                int portCount);

}  // namespace vt::platform
