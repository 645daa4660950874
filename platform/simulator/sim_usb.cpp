#include "platform/simulator/sim_usb.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace vt::platform::simulator {
namespace {

// A request with no time limit of its own waits this long for data.
constexpr std::uint32_t kDefaultNoDataTimeout = 5000;

USBReturn returnOf(const std::optional<Dict>& reply) {
  if (!reply) return kUSBReturnNotFound;
  return static_cast<USBReturn>(reply->integer("Return", kUSBReturnError));
}

}  // namespace

class SimUSBDevice : public USBDevice, public std::enable_shared_from_this<SimUSBDevice> {
 public:
  SimUSBDevice(SimChannel channel, Dict description)
      : channel_(std::move(channel)), description_(std::move(description)) {}

  std::uint16_t vendorID() override {
    return static_cast<std::uint16_t>(description_.integer("VendorID"));
  }
  std::uint16_t productID() override {
    return static_cast<std::uint16_t>(description_.integer("ProductID"));
  }
  std::uint32_t locationID() override {
    return static_cast<std::uint32_t>(description_.integer("LocationID"));
  }
  std::uint8_t serialNumberStringIndex() override {
    return static_cast<std::uint8_t>(description_.integer("SerialIndex"));
  }
  std::string registryName() override { return description_.text("RegistryName"); }
  USBReturn open() override {
    return attached_ ? kUSBReturnSuccess : kUSBMessageServiceIsTerminated;
  }
  USBReturn close() override { return kUSBReturnSuccess; }
  USBReturn deviceRequest(USBDeviceRequest& request) override {
    if (!attached_) return kUSBMessageServiceIsTerminated;
    Dict arguments = with({{"RequestType", request.requestType},
                           {"RequestCode", request.request},
                           {"Value", request.value},
                           {"Index", request.index},
                           {"Length", request.length}});
    if (!(request.requestType & 0x80) && request.data)
      arguments.set("Data", Data(request.data, request.data + request.length));
    std::optional<Dict> reply = channel_.request("USBControl", arguments);
    request.lengthDone = 0;
    if (const Data* data = reply ? reply->data("Data") : nullptr;
        data && (request.requestType & 0x80)) {
      std::size_t n = std::min<std::size_t>(data->size(), request.length);
      if (n > 0 && request.data) std::memcpy(request.data, data->data(), n);
      request.lengthDone = static_cast<std::uint32_t>(n);
    }
    return returnOf(reply);
  }
  std::vector<std::shared_ptr<USBInterface>> interfaces() override;
  std::unique_ptr<USBNotification> addInterestNotification(RunLoop& loop,
                                                           MessageHandler handler) override {
    std::lock_guard lock(mutex_);
    interests_.emplace_back(loop, std::move(handler));
    return interests_.back().registration();
  }

  void detach() {
    attached_ = false;
    std::lock_guard lock(mutex_);
    for (const auto& interest : interests_) interest.post({}, kUSBMessageServiceIsTerminated);
  }
  bool attached() const { return attached_; }
  // The request's arguments with the device named.
  Dict with(Dict arguments) const {
    arguments.set("ID", description_.integer("ID"));
    return arguments;
  }
  const SimChannel& channel() const { return channel_; }
  const Dict& description() const { return description_; }

 private:
  SimChannel channel_;
  Dict description_;
  std::atomic<bool> attached_{true};
  std::mutex mutex_;
  std::vector<USBInterestObserver> interests_;
};

namespace {

class SimUSBInterface : public USBInterface {
 public:
  SimUSBInterface(std::shared_ptr<SimUSBDevice> device, Dict description)
      : device_(std::move(device)), description_(std::move(description)) {}
  ~SimUSBInterface() override { close(); }

  USBReturn open() override {
    if (!device_->attached()) return kUSBMessageServiceIsTerminated;
    if (open_) return kUSBReturnExclusiveAccess;
    USBReturn r = returnOf(ask("USBClaim"));
    open_ = r == kUSBReturnSuccess;
    return r;
  }
  USBReturn close() override {
    if (!open_) return kUSBReturnNotOpen;
    open_ = false;
    return returnOf(ask("USBRelease"));
  }
  std::uint8_t interfaceClass() override {
    return static_cast<std::uint8_t>(description_.integer("Class"));
  }
  std::uint8_t interfaceSubClass() override {
    return static_cast<std::uint8_t>(description_.integer("SubClass"));
  }
  std::uint8_t interfaceNumber() override { return number(); }
  std::uint8_t configurationValue() override {
    return static_cast<std::uint8_t>(device_->description().integer("ConfigurationValue"));
  }
  std::uint8_t alternateSetting() override {
    std::optional<Dict> reply = ask("USBEndpoints");
    return static_cast<std::uint8_t>(reply ? reply->integer("AlternateSetting") : 0);
  }
  USBReturn setAlternateInterface(std::uint8_t setting) override {
    if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
    return returnOf(ask("USBSetAlternate", {{"Setting", setting}}));
  }
  std::uint8_t numEndpoints() override { return static_cast<std::uint8_t>(endpoints().size()); }
  USBReturn pipeProperties(std::uint8_t pipeRef, USBPipeProperties& properties) override {
    if (pipeRef == 0) {
      properties = USBPipeProperties{};
      return kUSBReturnSuccess;
    }
    std::vector<Dict> list = endpoints();
    if (pipeRef > list.size()) return kUSBReturnBadArgument;
    const Dict& e = list[pipeRef - 1];
    auto address = static_cast<std::uint8_t>(e.integer("Address"));
    properties.direction = (address & 0x80) ? USBDirection::In : USBDirection::Out;
    properties.number = address & 0x0F;
    properties.transferType = static_cast<USBTransferType>(e.integer("Type"));
    properties.maxPacketSize = static_cast<std::uint16_t>(e.integer("MaxPacketSize"));
    properties.interval = static_cast<std::uint8_t>(e.integer("Interval"));
    return kUSBReturnSuccess;
  }
  USBReturn controlRequest(USBDeviceRequest& request) override {
    return device_->deviceRequest(request);
  }
  USBReturn clearPipeStall(std::uint8_t pipeRef) override {
    std::uint8_t address;
    if (USBReturn r = endpointAddress(pipeRef, address); r != kUSBReturnSuccess) return r;
    return returnOf(ask("USBClearStall", {{"Address", address}}));
  }
  USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size) override {
    return read(pipeRef, buffer, size, 0, false);
  }
  USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                     std::uint32_t noDataTimeout, std::uint32_t completionTimeout) override {
    std::uint32_t limit = noDataTimeout ? noDataTimeout : completionTimeout;
    return read(pipeRef, buffer, size, limit ? limit : kDefaultNoDataTimeout, true);
  }
  USBReturn writePipe(std::uint8_t pipeRef, const std::uint8_t* buffer, std::uint32_t size,
                      std::uint32_t noDataTimeout, std::uint32_t completionTimeout) override {
    std::uint8_t address;
    if (USBReturn r = endpointAddress(pipeRef, address); r != kUSBReturnSuccess) return r;
    if (address & 0x80) return kUSBReturnBadArgument;
    USBReturn r =
        returnOf(ask("USBBulkOut", {{"Address", address}, {"Data", Data(buffer, buffer + size)}}));
    if (r == kUSBTransactionTimeout) {
      std::uint32_t limit = noDataTimeout ? noDataTimeout : completionTimeout;
      clock().sleepFor(std::chrono::milliseconds(limit ? limit : kDefaultNoDataTimeout));
    }
    return r;
  }
  std::shared_ptr<USBDevice> device() override { return device_; }

 private:
  std::uint8_t number() const { return static_cast<std::uint8_t>(description_.integer("Number")); }
  std::optional<Dict> ask(const std::string& operation, Dict arguments = {}) {
    arguments.set("Interface", number());
    return device_->channel().request(operation, device_->with(std::move(arguments)));
  }
  std::vector<Dict> endpoints() {
    std::vector<Dict> list;
    std::optional<Dict> reply = ask("USBEndpoints");
    if (const Array* endpoints = reply ? reply->array("Endpoints") : nullptr) {
      for (const Value& v : *endpoints)
        if (const Dict* e = v.asDict()) list.push_back(*e);
    }
    return list;
  }
  USBReturn usable() const {
    if (!device_->attached()) return kUSBMessageServiceIsTerminated;
    return open_ ? kUSBReturnSuccess : kUSBReturnNotOpen;
  }
  USBReturn endpointAddress(std::uint8_t pipeRef, std::uint8_t& address) {
    if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
    std::vector<Dict> list = endpoints();
    if (pipeRef == 0 || pipeRef > list.size()) return kUSBReturnBadArgument;
    address = static_cast<std::uint8_t>(list[pipeRef - 1].integer("Address"));
    return kUSBReturnSuccess;
  }
  // The simulator waits up to the limit for the machine's answer.
  USBReturn read(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                 std::uint32_t limitMs, bool waits) {
    std::uint32_t capacity = size;
    size = 0;
    std::uint8_t address;
    if (USBReturn r = endpointAddress(pipeRef, address); r != kUSBReturnSuccess) return r;
    if (!(address & 0x80)) return kUSBReturnBadArgument;
    std::optional<Dict> reply =
        ask("USBBulkIn", {{"Address", address}, {"Size", capacity}, {"Wait", waits ? limitMs : 0}});
    USBReturn r = returnOf(reply);
    if (r != kUSBReturnSuccess) return r;
    const Data* data = reply->data("Data");
    size = data ? static_cast<std::uint32_t>(std::min<std::size_t>(data->size(), capacity)) : 0;
    if (size > 0) std::memcpy(buffer, data->data(), size);
    return size == 0 && waits ? kUSBTransactionTimeout : kUSBReturnSuccess;
  }

  std::shared_ptr<SimUSBDevice> device_;
  Dict description_;
  bool open_ = false;
};

}  // namespace

std::vector<std::shared_ptr<USBInterface>> SimUSBDevice::interfaces() {
  std::vector<std::shared_ptr<USBInterface>> result;
  if (const Array* list = description_.array("Interfaces")) {
    for (const Value& v : *list)
      if (const Dict* d = v.asDict())
        result.push_back(std::make_shared<SimUSBInterface>(shared_from_this(), *d));
  }
  return result;
}

SimUSB::SimUSB(SimChannel channel) : channel_(std::move(channel)) {
  refresh();
  poller_ = std::thread([this] {
    std::unique_lock lock(pollMutex_);
    while (!stopping_) {
      clock().waitUntil(wake_, lock, clock().now() + kPollInterval, [this] { return stopping_; });
      if (stopping_) break;
      lock.unlock();
      refresh();
      lock.lock();
    }
  });
}

SimUSB::~SimUSB() {
  {
    std::lock_guard lock(pollMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  poller_.join();
}

void SimUSB::refresh() {
  std::optional<Dict> reply = channel_.request("USBDevices");
  if (!reply) return;
  std::map<std::int64_t, Dict> now;
  if (const Array* list = reply->array("Devices")) {
    for (const Value& v : *list)
      if (const Dict* d = v.asDict()) now[d->integer("ID")] = *d;
  }
  std::vector<std::shared_ptr<SimUSBDevice>> arrived;
  std::vector<std::shared_ptr<SimUSBDevice>> removed;
  std::vector<USBArrivalObserver> watchers;
  {
    // Arrivals and the watchers they go to are taken together, so that a watcher registered
    // meanwhile hears of each device once: in its listing or as an arrival.
    std::lock_guard lock(mutex_);
    for (auto it = attached_.begin(); it != attached_.end();) {
      if (now.contains(it->first)) {
        ++it;
        continue;
      }
      removed.push_back(it->second);
      it = attached_.erase(it);
    }
    for (auto& [id, description] : now) {
      if (attached_.contains(id)) continue;
      auto device = std::make_shared<SimUSBDevice>(channel_, description);
      attached_[id] = device;
      arrived.push_back(device);
    }
    watchers = watchers_;
  }
  for (const auto& device : removed) device->detach();
  for (const auto& device : arrived) {
    for (const auto& w : watchers) w.post([device] { return device->attached(); }, device);
  }
}

namespace {

std::vector<std::shared_ptr<USBDevice>> inLocationOrder(
    const std::map<std::int64_t, std::shared_ptr<SimUSBDevice>>& attached) {
  std::vector<std::shared_ptr<USBDevice>> list;
  for (const auto& [id, device] : attached) list.push_back(device);
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a->locationID() < b->locationID(); });
  return list;
}

}  // namespace

std::vector<std::shared_ptr<USBDevice>> SimUSB::devices() {
  refresh();
  std::lock_guard lock(mutex_);
  return inLocationOrder(attached_);
}

std::unique_ptr<USBNotification> SimUSB::addMatchingNotification(RunLoop& loop,
                                                                 ArrivalHandler handler) {
  refresh();
  USBArrivalObserver watcher(loop, std::move(handler));
  std::vector<std::shared_ptr<USBDevice>> present;
  {
    std::lock_guard lock(mutex_);
    present = inLocationOrder(attached_);
    std::erase_if(watchers_, [](const auto& w) { return !w.alive(); });
    watchers_.push_back(watcher);
  }
  for (const auto& device : present) watcher.call(device);
  return watcher.registration();
}

}  // namespace vt::platform::simulator
