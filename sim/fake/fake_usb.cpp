/*
 * Presents printer models as USB devices that code written against the platform's USB interface
 * can list, watch and talk to. An attached printer is wrapped in a device that passes machine
 * requests to the model and gives each interface its own port onto it. The device and watcher
 * lists share one mutex, which is released before a device is detached or a new watcher's handler
 * is called.
 */
#include "sim/fake/fake_usb.h"

#include "sim/usb_printer_port.h"

namespace vt::sim {

using namespace vt::platform;

class FakeUSBDevice : public ModelUSBDevice {
 public:
  // The base is initialised first, so it reads the printer before the pointer is moved into
  // printer_. String index 0 means "no string" in USB; a printer with a serial number gets 3.
  explicit FakeUSBDevice(std::shared_ptr<USBPrinter> printer)
      : ModelUSBDevice(
            {.vendorID = printer->vendorID,
             .productID = printer->productID,
             .locationID = printer->locationID,
             .serialNumberStringIndex = static_cast<std::uint8_t>(printer->serialNumber ? 3 : 0),
             .registryName = printer->registryName,
             .configurationValue = printer->configurationValue}),
        printer_(std::move(printer)) {}

  std::vector<std::shared_ptr<USBInterface>> interfaces() override {
    std::vector<std::shared_ptr<USBInterface>> result;
    for (const USBInterfaceModel& model : printer_->interfaces) {
      result.push_back(std::make_shared<ModelUSBInterface>(
          shared_from_this(),
          ModelUSBInterface::Description{model.number, model.interfaceClass,
                                         model.interfaceSubClass},
          std::make_unique<USBPrinterPort>(printer_, model.number)));
    }
    return result;
  }
  const std::shared_ptr<USBPrinter>& printer() const { return printer_; }

 protected:
  USBReturn machineRequest(USBDeviceRequest& request) override {
    return printer_->controlRequest(request);
  }

 private:
  std::shared_ptr<USBPrinter> printer_;
};

// setUSB hands back the backend it replaces, so nested fakes must be destroyed in reverse order of
// creation.
FakeUSB::FakeUSB() : previous_(setUSB(this)) {}

FakeUSB::~FakeUSB() {
  setUSB(previous_);
}

std::shared_ptr<USBDevice> FakeUSB::attach(std::shared_ptr<USBPrinter> printer) {
  auto device = std::make_shared<FakeUSBDevice>(std::move(printer));
  std::lock_guard<std::mutex> g(mutex_);
  attached_.push_back(device);
  for (const auto& watcher : watchers_) {
    watcher.post([device] { return device->attached(); }, device);
  }
  return device;
}

void FakeUSB::detach(const std::shared_ptr<USBPrinter>& printer) {
  std::shared_ptr<FakeUSBDevice> device;
  {
    std::lock_guard<std::mutex> g(mutex_);
    for (auto it = attached_.begin(); it != attached_.end(); ++it) {
      // Printers are matched by pointer, not by content; an unknown one leaves the list as it is.
      if ((*it)->printer() == printer) {
        device = *it;
        attached_.erase(it);
        break;
      }
    }
  }
  if (device) device->detach();
}

std::vector<std::shared_ptr<USBDevice>> FakeUSB::devices() {
  std::lock_guard<std::mutex> g(mutex_);
  return {attached_.begin(), attached_.end()};
}

std::unique_ptr<USBNotification> FakeUSB::addMatchingNotification(RunLoop& loop,
                                                                  ArrivalHandler handler) {
  USBArrivalObserver watcher(loop, std::move(handler));
  std::vector<std::shared_ptr<USBDevice>> present;
  {
    // Registering and copying the list under one lock means that a device attached meanwhile is
    // either in the copy or posted by attach, never both and never neither.
    std::lock_guard<std::mutex> g(mutex_);
    std::erase_if(watchers_, [](const auto& w) { return !w.alive(); });
    watchers_.push_back(watcher);
    present.assign(attached_.begin(), attached_.end());
  }
  for (const auto& device : present) watcher.call(device);
  return watcher.registration();
}

}  // namespace vt::sim
