#pragma once
// The USB registry on libusb-1.0: the device list in location order, and arrivals and removals
// from libusb's hotplug events, handled by an event thread while anyone watches.

#include <libusb.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux/libusb_device.h"
#include "platform/usb.h"

namespace vt::platform {

class LibusbUSB : public USB {
 public:
  LibusbUSB();
  ~LibusbUSB() override;

  std::vector<std::shared_ptr<USBDevice>> devices() override;
  std::unique_ptr<USBNotification> addMatchingNotification(RunLoop& loop,
                                                           ArrivalHandler handler) override;

 private:
  struct Watcher;
  class WatchRegistration;

  static int LIBUSB_CALL hotplugEvent(libusb_context* context, libusb_device* device,
                                      libusb_hotplug_event event, void* self);
  std::shared_ptr<LibusbDevice> wrap(libusb_device* device);
  // Registers for hotplug events and starts the thread that handles them, once.
  bool startEvents();

  libusb_context* context_ = nullptr;
  std::mutex mutex_;        // the known devices and the watchers
  std::mutex eventsMutex_;  // the hotplug registration and the event thread
  std::map<libusb_device*, std::weak_ptr<LibusbDevice>> known_;
  std::vector<std::shared_ptr<Watcher>> watchers_;
  bool hotplugRegistered_ = false;
  libusb_hotplug_callback_handle hotplugHandle_ = 0;
  std::atomic<int> stopEvents_{0};
  std::thread events_;
};

}  // namespace vt::platform
