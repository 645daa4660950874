#include "platform/usb.h"

#include <atomic>

#include "platform/linux/libusb_usb.h"

namespace vt::platform {
namespace {
std::atomic<USB*> installed{nullptr};
}

USB& usb() {
  static LibusbUSB* libusb = new LibusbUSB();  // lives as long as the process
  USB* u = installed.load();
  return u ? *u : *libusb;
}

USB* setUSB(USB* backend) {
  return installed.exchange(backend);
}

}  // namespace vt::platform
