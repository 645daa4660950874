/*
 * Creates the libusb registry on the heap and hands it over as a plain USB pointer.
 */
#include "platform/linux/libusb_usb.h"
#include "platform/linux_defaults.h"

namespace vt::platform {

USB* makeLinuxUSB() { return new LibusbUSB(); }

}  // namespace vt::platform
