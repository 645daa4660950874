/*
 * Puts simulated printers behind the USB classes: a device wraps one printer model, and the
 * interface objects it hands out turn calls into claims, control requests and bulk transfers on
 * that model. The backend keeps the attached devices and passes arrivals to its watchers.
 * Detaching clears a flag that the objects still held by callers check, so their opens and
 * transfers fail as terminated. Transfers that would take time on a bus sleep on clock() instead.
 */
#include "platform/fake/fake_usb.h"

#include <atomic>

namespace vt::platform {

// Must be owned by a shared_ptr, as attach() arranges, because its interfaces hold a reference to
// it. Identity queries go to the model and keep working after a detach.
class FakeUSBDevice : public USBDevice, public std::enable_shared_from_this<FakeUSBDevice> {
 public:
  explicit FakeUSBDevice(std::shared_ptr<sim::USBPrinter> printer) : printer_(std::move(printer)) {}

  std::uint16_t vendorID() override { return printer_->vendorID; }
  std::uint16_t productID() override { return printer_->productID; }
  std::uint32_t locationID() override { return printer_->locationID; }
  // Index 0 in a USB device descriptor means that there is no such string.
  std::uint8_t serialNumberStringIndex() override { return printer_->serialNumber ? 3 : 0; }
  std::string registryName() override { return printer_->registryName; }
  USBReturn open() override {
    return attached_ ? kUSBReturnSuccess : kUSBMessageServiceIsTerminated;
  }
  USBReturn close() override { return kUSBReturnSuccess; }
  USBReturn deviceRequest(USBDeviceRequest& request) override {
    if (!attached_) return kUSBMessageServiceIsTerminated;
    return printer_->controlRequest(request);
  }
  std::vector<std::shared_ptr<USBInterface>> interfaces() override;
  std::unique_ptr<USBNotification> addInterestNotification(RunLoop& loop,
                                                           MessageHandler handler) override {
    std::lock_guard<std::mutex> g(mutex_);
    interests_.emplace_back(loop, std::move(handler));
    return interests_.back().registration();
  }

  // The flag is cleared before the message is posted, so a handler that calls the device in
  // response already finds it terminated.
  void detach() {
    attached_ = false;
    std::lock_guard<std::mutex> g(mutex_);
    for (const auto& interest : interests_) interest.post({}, kUSBMessageServiceIsTerminated);
  }
  bool attached() const { return attached_; }
  const std::shared_ptr<sim::USBPrinter>& printer() const { return printer_; }

 private:
  std::shared_ptr<sim::USBPrinter> printer_;
  std::atomic<bool> attached_{true};
  std::mutex mutex_;
  std::vector<USBInterestObserver> interests_;
};

namespace {

class FakeUSBInterface : public USBInterface {
 public:
  FakeUSBInterface(std::shared_ptr<FakeUSBDevice> device, const sim::USBInterfaceModel& model)
      : device_(std::move(device)), printer_(device_->printer()), model_(model) {}
  // Gives the claim back when the caller did not; on an interface that is not open, close() leaves
  // the printer alone.
  ~FakeUSBInterface() override { close(); }

  // The flag belongs to this object alone. A second open here is refused at once, while another
  // object for the same interface gets whatever the printer's claim answers.
  USBReturn open() override {
    if (!device_->attached()) return kUSBMessageServiceIsTerminated;
    if (open_) return kUSBReturnExclusiveAccess;
    USBReturn r = printer_->claim(model_.number);
    open_ = r == kUSBReturnSuccess;
    return r;
  }
  // Does not ask whether the device is attached, so a claim is released even after a detach.
  USBReturn close() override {
    if (!open_) return kUSBReturnNotOpen;
    open_ = false;
    return printer_->release(model_.number);
  }
  std::uint8_t interfaceClass() override { return model_.interfaceClass; }
  std::uint8_t interfaceSubClass() override { return model_.interfaceSubClass; }
  std::uint8_t interfaceNumber() override { return model_.number; }
  std::uint8_t configurationValue() override { return printer_->configurationValue; }
  std::uint8_t alternateSetting() override { return printer_->alternateSetting(model_.number); }
  USBReturn setAlternateInterface(std::uint8_t setting) override {
    if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
    return printer_->setAlternateSetting(model_.number, setting);
  }
  std::uint8_t numEndpoints() override {
    return static_cast<std::uint8_t>(printer_->endpoints(model_.number).size());
  }
  // Pipe 0 is the default control pipe and gets default properties; pipe 1 is the first entry of
  // the endpoint list. The interface need not be open.
  USBReturn pipeProperties(std::uint8_t pipeRef, USBPipeProperties& properties) override {
    if (pipeRef == 0) {
      properties = USBPipeProperties{};
      return kUSBReturnSuccess;
    }
    auto endpoints = printer_->endpoints(model_.number);
    if (pipeRef > endpoints.size()) return kUSBReturnBadArgument;
    const sim::USBEndpointModel& e = endpoints[pipeRef - 1];
    // Bit 7 of an endpoint address is the direction and the low four bits are the number: 0x81 is
    // In, number 1, and 0x02 is Out, number 2.
    properties.direction = (e.address & 0x80) ? USBDirection::In : USBDirection::Out;
    properties.number = e.address & 0x0F;
    properties.transferType = e.type;
    properties.maxPacketSize = e.maxPacketSize;
    properties.interval = e.interval;
    return kUSBReturnSuccess;
  }
  // Goes through the device, so it needs the device attached but not this interface open.
  USBReturn controlRequest(USBDeviceRequest& request) override {
    return device_->deviceRequest(request);
  }
  USBReturn clearPipeStall(std::uint8_t pipeRef) override {
    std::uint8_t address;
    if (USBReturn r = endpointAddress(pipeRef, address); r != kUSBReturnSuccess) return r;
    return printer_->clearHostStall(address);
  }
  USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size) override {
    return read(pipeRef, buffer, size, 0, false);
  }
  USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                     std::uint32_t noDataTimeout, std::uint32_t completionTimeout) override {
    return read(pipeRef, buffer, size, noDataTimeout ? noDataTimeout : completionTimeout, true);
  }
  USBReturn writePipe(std::uint8_t pipeRef, const std::uint8_t* buffer, std::uint32_t size,
                      std::uint32_t noDataTimeout, std::uint32_t completionTimeout) override {
    std::uint8_t address;
    if (USBReturn r = endpointAddress(pipeRef, address); r != kUSBReturnSuccess) return r;
    // An In endpoint is refused before anything reaches the printer.
    if (address & 0x80) return kUSBReturnBadArgument;
    USBReturn r = printer_->bulkOut(address, buffer, size);
    // The model reports a timeout without the limit having passed, so the limit is slept here. The
    // no-data limit takes precedence: 5000 and 10000 sleep 5000 ms, 0 and 10000 sleep 10000 ms.
    if (r == kUSBTransactionTimeout) {
      clock().sleepFor(
          std::chrono::milliseconds(noDataTimeout ? noDataTimeout : completionTimeout));
    } else if (r != kUSBReturnSuccess) {
      clock().sleepFor(FakeUSB::kTransactionTime);
    }
    return r;
  }
  std::shared_ptr<USBDevice> device() override { return device_; }

 private:
  USBReturn usable() const {
    if (!device_->attached()) return kUSBMessageServiceIsTerminated;
    return open_ ? kUSBReturnSuccess : kUSBReturnNotOpen;
  }
  // Checks attachment and opening first, so a detached or closed interface reports that rather
  // than a bad pipe. Pipe 0 has no entry in the endpoint list and is refused.
  USBReturn endpointAddress(std::uint8_t pipeRef, std::uint8_t& address) {
    if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
    auto endpoints = printer_->endpoints(model_.number);
    if (pipeRef == 0 || pipeRef > endpoints.size()) return kUSBReturnBadArgument;
    address = endpoints[pipeRef - 1].address;
    return kUSBReturnSuccess;
  }
  // Without a limit the read returns what is there; with one it waits for the machine's answer
  // up to the limit. (A read without a limit and nothing coming returns at once.)
  USBReturn read(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                 std::uint32_t limitMs, bool waits) {
    std::uint32_t capacity = size;
    // size carries the capacity in and the count out; clearing it now makes the early failures
    // report no bytes.
    size = 0;
    std::uint8_t address;
    if (USBReturn r = endpointAddress(pipeRef, address); r != kUSBReturnSuccess) return r;
    if (!(address & 0x80)) return kUSBReturnBadArgument;
    TimePoint deadline = clock().now() + std::chrono::milliseconds(limitMs);
    while (true) {
      // Restored for each attempt, because the previous one left 0 here.
      size = capacity;
      USBReturn r = printer_->bulkIn(address, buffer, size);
      if (r != kUSBReturnSuccess) clock().sleepFor(FakeUSB::kTransactionTime);
      // An untimed read ends here after one attempt, so with nothing to read it returns success
      // and size 0.
      if (r != kUSBReturnSuccess || size > 0 || !waits) return r;
      std::optional<TimePoint> next = printer_->nextReadable();
      TimePoint now = clock().now();
      // With a limit of 100 ms, data due at 40 ms means a 40 ms sleep and another attempt; data
      // due at 250 ms means sleeping out the 100 ms and a timeout. A due time already past still
      // costs one transaction time, which moves the clock on between attempts.
      if (next && (limitMs == 0 || *next <= deadline)) {
        clock().sleepFor(*next > now ? *next - now : FakeUSB::kTransactionTime);
        continue;
      }
      // No limit and nothing due would mean waiting for ever, so this reports a timeout at once.
      if (limitMs == 0) return kUSBTransactionTimeout;
      if (deadline > now) clock().sleepFor(deadline - now);
      return kUSBTransactionTimeout;
    }
  }

  std::shared_ptr<FakeUSBDevice> device_;
  std::shared_ptr<sim::USBPrinter> printer_;
  sim::USBInterfaceModel model_;
  bool open_ = false;
};

}  // namespace

// Builds new objects on each call, each starting closed; those from earlier calls keep their own
// state.
std::vector<std::shared_ptr<USBInterface>> FakeUSBDevice::interfaces() {
  std::vector<std::shared_ptr<USBInterface>> result;
  for (const auto& model : printer_->interfaces) {
    result.push_back(std::make_shared<FakeUSBInterface>(shared_from_this(), model));
  }
  return result;
}

FakeUSB::FakeUSB() : previous_(setUSB(this)) {}

FakeUSB::~FakeUSB() {
  setUSB(previous_);
}

std::shared_ptr<USBDevice> FakeUSB::attach(std::shared_ptr<sim::USBPrinter> printer) {
  auto device = std::make_shared<FakeUSBDevice>(std::move(printer));
  std::lock_guard<std::mutex> g(mutex_);
  attached_.push_back(device);
  for (const auto& watcher : watchers_) {
    // The arrival carries a check on the attached flag, because the machine may be unplugged
    // before the watcher's loop gets to it.
    watcher.post([device] { return device->attached(); }, device);
  }
  return device;
}

// Finds the device by the identity of its printer model and does nothing when there is none. The
// device is told after the list's lock is released.
void FakeUSB::detach(const std::shared_ptr<sim::USBPrinter>& printer) {
  std::shared_ptr<FakeUSBDevice> device;
  {
    std::lock_guard<std::mutex> g(mutex_);
    for (auto it = attached_.begin(); it != attached_.end(); ++it) {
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
    // Registering the watcher and copying the list under one lock means that a device attached at
    // the same time is either in the copy or posted by attach(), not missed or reported twice.
    // Watchers no longer alive are dropped here too.
    std::lock_guard<std::mutex> g(mutex_);
    std::erase_if(watchers_, [](const auto& w) { return !w.alive(); });
    watchers_.push_back(watcher);
    present.assign(attached_.begin(), attached_.end());
  }
  // Done with the lock released, so a handler can call back into this backend.
  for (const auto& device : present) watcher.call(device);
  return watcher.registration();
}

}  // namespace vt::platform
