// The libusb backend of USB as a module of its own (see backend_module.h).

#include "platform/linux/libusb_usb.h"

extern "C" void* vtMakeLibusbUSB() {
  return static_cast<vt::platform::USB*>(new vt::platform::LibusbUSB());
}
