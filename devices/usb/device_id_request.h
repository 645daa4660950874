#pragma once
// GET_DEVICE_ID as the USB watch and the controller send it to a device: request type 0xA1,
// request 0, value 0, index 0, 256 bytes. Every reply is remembered for the device (its vendor,
// product and location ID) for the process's length, so that while another program holds the
// machine, and the request cannot be made, the machine can still be recognised by the identifier
// it gave before.

#include <cstdint>
#include <vector>

#include "platform/usb.h"

namespace vt {

struct DeviceIDReply {
  platform::USBReturn status = platform::kUSBReturnError;  // of the request made now
  std::vector<std::uint8_t> bytes;  // the reply; after a failed request, the one remembered
  bool remembered = false;          // bytes holds an earlier reply
};

DeviceIDReply requestDeviceIDReply(platform::USBDevice& device);

}  // namespace vt
