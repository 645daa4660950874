#pragma once
// A USB bus for the libusb backend's tests: umockdev's sysfs and /dev/bus/usb of this process
// hold the machine models of sim/, each described as the kernel shows a device (its descriptors,
// bus and device numbers, speed and strings), and the usbdevfs requests libusb makes of a device
// node (claims, kernel driver detach and reattach, control and bulk URBs) are answered by the
// model itself. The process must run with umockdev's preload (umockdev-wrapper); available()
// says whether it does.

#include <umockdev.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/usb_printer.h"

namespace vt::platform::testing {

class UmockdevBus {
 public:
  struct Device;

  UmockdevBus();
  ~UmockdevBus();
  UmockdevBus(const UmockdevBus&) = delete;
  UmockdevBus& operator=(const UmockdevBus&) = delete;

  // Whether the process runs with umockdev's preload (without it libusb sees the computer's own
  // bus), known once the bus exists.
  bool available() const;

  // Plugs the machine in at the bus and port of its location ID. drivers names the kernel
  // driver bound to each interface (by number); an interface not named has none.
  void attach(const std::shared_ptr<sim::USBPrinter>& machine,
              std::map<std::uint8_t, std::string> drivers = {});
  // Pulls the machine out: its transfers in flight end as on a real unplug, every further
  // request fails with ENODEV, and the removal is announced.
  void unplug(const std::shared_ptr<sim::USBPrinter>& machine);

  // The next read of the machine's IN pipe completes with a zero-length packet.
  void sendZeroLengthPacket(const std::shared_ptr<sim::USBPrinter>& machine);

  // What happened to an interface of the machine, for tests.
  std::string driver(const std::shared_ptr<sim::USBPrinter>& machine, std::uint8_t interface);
  int detaches(const std::shared_ptr<sim::USBPrinter>& machine, std::uint8_t interface);
  int reattaches(const std::shared_ptr<sim::USBPrinter>& machine, std::uint8_t interface);
  // Interfaces claimed by the host (successful claims, in order).
  std::vector<std::uint8_t> claims(const std::shared_ptr<sim::USBPrinter>& machine);
  // Whether the host has made any request of the device node (an open makes one).
  bool opened(const std::shared_ptr<sim::USBPrinter>& machine);
  // Bulk OUT submissions: the length of each.
  std::vector<std::uint32_t> writes(const std::shared_ptr<sim::USBPrinter>& machine);

 private:
  std::shared_ptr<Device> find(const std::shared_ptr<sim::USBPrinter>& machine);

  UMockdevTestbed* testbed_ = nullptr;
  std::mutex mutex_;
  std::vector<std::shared_ptr<Device>> devices_;
  int nextDeviceNumber_ = 2;
};

}  // namespace vt::platform::testing
