/*
 * An atomic pointer overrides the default backend, which is built on the first usb() call even
 * when another is installed.
 */
#include "platform/usb.h"

#include <algorithm>
#include <atomic>

#include "platform/linux_defaults.h"

namespace vt::platform {
namespace {
std::atomic<USB*> installed{nullptr};
}

USB& usb() {
  static USB* libusb = makeLinuxUSB();  // lives as long as the process
  USB* u = installed.load();
  return u ? *u : *libusb;
}

std::uint32_t usbTransferWait(std::uint32_t noDataTimeout, std::uint32_t completionTimeout) {
  if (noDataTimeout == 0 && completionTimeout == 0) return kUSBDefaultNoDataTimeout;
  // With one limit unset, OR picks the other: 0 and 300 give 300, where min would give 0.
  if (noDataTimeout == 0 || completionTimeout == 0) return noDataTimeout | completionTimeout;
  return std::min(noDataTimeout, completionTimeout);
}

USB* setUSB(USB* backend) {
  return installed.exchange(backend);
}

}  // namespace vt::platform
