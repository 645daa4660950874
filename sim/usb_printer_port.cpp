#include "sim/usb_printer_port.h"

namespace vt::sim {

platform::USBReturn USBPrinterPort::bulkIn(std::uint8_t address, std::uint8_t* buffer,
                                           std::uint32_t& size, std::uint32_t waitMs) {
  std::uint32_t capacity = size;
  TimePoint deadline = clock().now() + std::chrono::milliseconds(waitMs);
  while (true) {
    size = capacity;
    platform::USBReturn r = printer_->bulkIn(address, buffer, size);
    if (r != platform::kUSBReturnSuccess || size > 0) return r;
    std::optional<TimePoint> next = printer_->nextReadable();
    TimePoint now = clock().now();
    if (now >= deadline) return r;
    // The answer is due within the wait: sleep until it is (at least a moment, so that time
    // moves on a clock that only moves by sleeps); otherwise the whole wait passes.
    TimePoint until = next && *next < deadline ? *next : deadline;
    clock().sleepFor(until > now ? until - now : platform::ModelUSBInterface::kTransactionTime);
  }
}

}  // namespace vt::sim
