#pragma once
// USB on the simulator: the printers the simulator has plugged in, their control requests,
// interfaces and bulk pipes carried to the simulator's machine models. The registry is asked
// again every kPollInterval; arrivals reach watchers on their run loops and removals reach each
// device's interest handlers, as from a real bus.

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/clock.h"
#include "platform/model_usb.h"
#include "platform/simulator/sim_channel.h"
#include "platform/usb.h"
#include "platform/usb_observer.h"

namespace vt::platform::simulator {

class SimUSBDevice;

class SimUSB : public USB {
 public:
  static constexpr Duration kPollInterval = std::chrono::milliseconds(250);

  explicit SimUSB(SimChannel channel);
  ~SimUSB() override;

  std::vector<std::shared_ptr<USBDevice>> devices() override;
  std::unique_ptr<USBNotification> addMatchingNotification(RunLoop& loop,
                                                           ArrivalHandler handler) override;

 private:
  // Brings the device table up to the simulator's and tells the watchers registered at that
  // moment of the devices that arrived.
  void refresh();

  SimChannel channel_;
  std::mutex mutex_;
  std::map<std::int64_t, std::shared_ptr<SimUSBDevice>> attached_;
  std::vector<USBArrivalObserver> watchers_;
  std::mutex pollMutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread poller_;
};

}  // namespace vt::platform::simulator
