/*
 * Lists USB devices and tells observers when devices come and go. wrap() gives the same
 * LibusbDevice for a libusb device as long as somebody holds it, so claims and observers are
 * shared between listings. The first observer starts a thread that handles libusb's events; there
 * hotplugEvent posts arrivals to the observers' loops and passes removals to the device. mutex_
 * guards the known devices and the watchers, eventsMutex_ the start of the events, and a watcher's
 * own mutex its announced set.
 */
#include "platform/linux/libusb_usb.h"

#include <algorithm>
#include <set>

namespace vt::platform {

struct LibusbUSB::Watcher {
  RunLoop* loop;
  ArrivalHandler handler;
  std::atomic<bool> alive{true};
  std::mutex mutex;
  std::set<USBDevice*> announced;  // each attachment is announced once
};

class LibusbUSB::WatchRegistration : public USBNotification {
 public:
  WatchRegistration(LibusbUSB& usb, std::shared_ptr<Watcher> watcher)
      : usb_(usb), watcher_(std::move(watcher)) {}
  // Reaches back into the registry, so a registration must be destroyed before the LibusbUSB it
  // came from.
  ~WatchRegistration() override {
    watcher_->alive = false;
    std::lock_guard<std::mutex> g(usb_.mutex_);
    std::erase(usb_.watchers_, watcher_);
  }

 private:
  LibusbUSB& usb_;
  std::shared_ptr<Watcher> watcher_;
};

LibusbUSB::LibusbUSB() {
  // A null context means libusb did not start; listing and registering check for it and give
  // nothing.
  if (libusb_init(&context_) != LIBUSB_SUCCESS) context_ = nullptr;
}

LibusbUSB::~LibusbUSB() {
  if (events_.joinable()) {
    // Set before the interrupt, so that the thread finds the flag when it wakes from waiting for
    // events. It has to be joined before libusb_exit frees the context it runs on.
    stopEvents_ = 1;
    if (hotplugRegistered_) libusb_hotplug_deregister_callback(context_, hotplugHandle_);
    libusb_interrupt_event_handler(context_);
    events_.join();
  }
  known_.clear();
  if (context_) libusb_exit(context_);
}

std::shared_ptr<LibusbDevice> LibusbUSB::wrap(libusb_device* device) {
  std::lock_guard<std::mutex> g(mutex_);
  auto it = known_.find(device);
  // An entry may outlive its object; the expired one is then replaced by a new wrapper below.
  if (it != known_.end()) {
    if (auto existing = it->second.lock()) return existing;
  }
  // Removals reach a device's observers through the hotplug events.
  auto wrapped = std::make_shared<LibusbDevice>(device, [this] { return startEvents(); });
  known_[device] = wrapped;
  return wrapped;
}

std::vector<std::shared_ptr<USBDevice>> LibusbUSB::devices() {
  std::vector<std::shared_ptr<USBDevice>> result;
  if (!context_) return result;
  libusb_device** list = nullptr;
  ssize_t count = libusb_get_device_list(context_, &list);
  // A negative count is an error and leaves the loop unentered.
  for (ssize_t i = 0; i < count; ++i) result.push_back(wrap(list[i]));
  // The 1 also drops the list's references; the wrappers hold their own.
  if (list) libusb_free_device_list(list, 1);
  std::stable_sort(result.begin(), result.end(),
                   [](const auto& a, const auto& b) { return a->locationID() < b->locationID(); });
  return result;
}

int LIBUSB_CALL LibusbUSB::hotplugEvent(libusb_context*, libusb_device* device,
                                        libusb_hotplug_event event, void* self) {
  auto& usb = *static_cast<LibusbUSB*>(self);
  // For a removal this finds the object that callers already hold, so that its observers are the
  // ones told.
  std::shared_ptr<LibusbDevice> wrapped = usb.wrap(device);
  std::vector<std::shared_ptr<Watcher>> watchers;
  {
    std::lock_guard<std::mutex> g(usb.mutex_);
    watchers = usb.watchers_;
    // Forgotten here, so that a later attachment gets a new wrapper even if libusb reuses the
    // address.
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT) usb.known_.erase(device);
  }
  if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT) {
    for (const auto& watcher : watchers) {
      std::lock_guard<std::mutex> g(watcher->mutex);
      watcher->announced.erase(wrapped.get());
    }
    wrapped->terminated();
    return 0;
  }
  for (const auto& watcher : watchers) {
    // The device may already have been handed over by the listing at registration.
    watcher->loop->post([watcher, wrapped] {
      if (!watcher->alive) return;
      {
        std::lock_guard<std::mutex> g(watcher->mutex);
        if (!watcher->announced.insert(wrapped.get()).second) return;
      }
      watcher->handler(wrapped);
    });
  }
  // Zero keeps the callback registered; libusb removes one that returns 1.
  return 0;
}

// Can be called repeatedly: the lock and the two checks give one callback and one thread. It
// returns false when removals and arrivals can't be reported.
bool LibusbUSB::startEvents() {
  if (!context_) return false;
  std::lock_guard<std::mutex> g(eventsMutex_);
  if (!hotplugRegistered_) {
    if (!libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) return false;
    int r = libusb_hotplug_register_callback(
        context_,
        static_cast<libusb_hotplug_event>(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED |
                                          LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT),
        LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
        LIBUSB_HOTPLUG_MATCH_ANY, &LibusbUSB::hotplugEvent, this, &hotplugHandle_);
    if (r != LIBUSB_SUCCESS) return false;
    hotplugRegistered_ = true;
  }
  if (!events_.joinable()) {
    events_ = std::thread([this] {
      while (!stopEvents_) libusb_handle_events_completed(context_, nullptr);
    });
  }
  return true;
}

// The watcher joins the list before the present devices are read, so a device arriving in between
// is not missed; if both paths see it, the announced set lets only the first through. Devices
// already present reach the handler directly, before this call returns, and later ones through the
// loop.
std::unique_ptr<USBNotification> LibusbUSB::addMatchingNotification(RunLoop& loop,
                                                                    ArrivalHandler handler) {
  if (!context_) return nullptr;
  auto watcher = std::make_shared<Watcher>();
  watcher->loop = &loop;
  watcher->handler = std::move(handler);
  if (!startEvents()) return nullptr;
  {
    std::lock_guard<std::mutex> g(mutex_);
    watchers_.push_back(watcher);
  }
  auto registration = std::make_unique<WatchRegistration>(*this, watcher);
  for (const auto& device : devices()) {
    {
      std::lock_guard<std::mutex> g(watcher->mutex);
      if (!watcher->announced.insert(device.get()).second) continue;
    }
    watcher->handler(device);
  }
  return registration;
}

}  // namespace vt::platform
