#pragma once
// A USB backend for unit tests: the attached devices are machine models of sim/, run
// in-process. Arrivals and removals reach watchers on their run loops, as from a real bus, and
// every wait a real bus would make (a transfer's time limit, a failed transaction) passes on the
// process clock.

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/usb.h"
#include "platform/usb_observer.h"
#include "sim/usb_printer.h"

namespace vt::platform {

class FakeUSBDevice;

class FakeUSB : public USB {
 public:
  // A transaction the device refuses at once still takes this long on the bus.
  static constexpr Duration kTransactionTime = std::chrono::milliseconds(1);

  FakeUSB();            // installs itself as the process's USB backend
  ~FakeUSB() override;  // and restores the previous one

  // Plugs the machine in after those already attached.
  std::shared_ptr<USBDevice> attach(std::shared_ptr<sim::USBPrinter> printer);
  void detach(const std::shared_ptr<sim::USBPrinter>& printer);

  std::vector<std::shared_ptr<USBDevice>> devices() override;
  std::unique_ptr<USBNotification> addMatchingNotification(RunLoop& loop,
                                                           ArrivalHandler handler) override;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<FakeUSBDevice>> attached_;
  std::vector<USBArrivalObserver> watchers_;
  USB* previous_;
};

}  // namespace vt::platform
