#pragma once
// A USB backend for unit tests: the attached devices are machine models of sim/, run
// in-process through their ports (sim/usb_printer_port.h). Arrivals and removals reach watchers
// on their run loops, as from a real bus, and every wait a real bus would make (a transfer's time
// limit, a failed transaction) passes on the process clock.

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/model_usb.h"
#include "platform/usb.h"
#include "platform/usb_observer.h"
#include "sim/usb_printer.h"

namespace vt::sim {

class FakeUSBDevice;

class FakeUSB : public platform::USB {
 public:
  FakeUSB();            // installs itself as the process's USB backend
  ~FakeUSB() override;  // and restores the previous one

  // Plugs the machine in after those already attached.
  std::shared_ptr<platform::USBDevice> attach(std::shared_ptr<USBPrinter> printer);
  void detach(const std::shared_ptr<USBPrinter>& printer);

  std::vector<std::shared_ptr<platform::USBDevice>> devices() override;
  std::unique_ptr<platform::USBNotification> addMatchingNotification(
      RunLoop& loop, ArrivalHandler handler) override;

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<FakeUSBDevice>> attached_;
  std::vector<platform::USBArrivalObserver> watchers_;
  platform::USB* previous_;
};

}  // namespace vt::sim
