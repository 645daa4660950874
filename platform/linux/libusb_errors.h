#pragma once
// How libusb's results, topology and descriptors map onto the system's USB return codes,
// location IDs and the decisions of the backend.

#include <libusb.h>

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

// Whether this process may take the interface of that number in the configuration: only a
// printer-class interface (class 7) is ever claimed, its kernel driver detached for the length of
// the claim. Any other interface (a disk, a keyboard, a scanner) is kUSBReturnNotPermitted and is
// never touched, nor is a request addressed to it sent.
USBReturn interfaceAccess(const libusb_config_descriptor* config, std::uint8_t interfaceNumber);

}  // namespace vt::platform
