#include "platform/simulator/sim_usb.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {
namespace {

// A request with no time limit of its own waits this long for data.
constexpr std::uint32_t kDefaultNoDataTimeout = 5000;

template <class Reply>
USBReturn returnOf(const std::optional<Reply>& reply) {
  return reply ? reply->code : kUSBReturnNotFound;
}

}  // namespace

class SimUSBDevice : public USBDevice, public std::enable_shared_from_this<SimUSBDevice> {
 public:
  SimUSBDevice(SimChannel channel, wire::USBDeviceDescription description)
      : channel_(std::move(channel)), description_(std::move(description)) {}

  std::uint16_t vendorID() override { return description_.vendorID; }
  std::uint16_t productID() override { return description_.productID; }
  std::uint32_t locationID() override { return description_.locationID; }
  std::uint8_t serialNumberStringIndex() override { return description_.serialIndex; }
  std::string registryName() override { return description_.registryName; }
  USBReturn open() override {
    return attached_ ? kUSBReturnSuccess : kUSBMessageServiceIsTerminated;
  }
  USBReturn close() override { return kUSBReturnSuccess; }
  USBReturn deviceRequest(USBDeviceRequest& request) override {
    if (!attached_) return kUSBMessageServiceIsTerminated;
    wire::USBControl::Request arguments{.id = description_.id,
                                        .requestType = request.requestType,
                                        .requestCode = request.request,
                                        .value = request.value,
                                        .index = request.index,
                                        .length = request.length};
    if (!(request.requestType & 0x80) && request.data)
      arguments.data.assign(request.data, request.data + request.length);
    std::optional<wire::USBControl::Reply> reply = call<wire::USBControl>(channel_, arguments);
    request.lengthDone = 0;
    if (reply && (request.requestType & 0x80)) {
      std::size_t n = std::min<std::size_t>(reply->data.size(), request.length);
      if (n > 0 && request.data) std::memcpy(request.data, reply->data.data(), n);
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
  const SimChannel& channel() const { return channel_; }
  const wire::USBDeviceDescription& description() const { return description_; }

 private:
  SimChannel channel_;
  wire::USBDeviceDescription description_;
  std::atomic<bool> attached_{true};
  std::mutex mutex_;
  std::vector<USBInterestObserver> interests_;
};

namespace {

class SimUSBInterface : public USBInterface {
 public:
  SimUSBInterface(std::shared_ptr<SimUSBDevice> device, wire::USBInterfaceDescription description)
      : device_(std::move(device)), description_(std::move(description)) {}
  ~SimUSBInterface() override { close(); }

  USBReturn open() override {
    if (!device_->attached()) return kUSBMessageServiceIsTerminated;
    if (open_) return kUSBReturnExclusiveAccess;
    USBReturn r = returnOf(call<wire::USBClaim>(channel(), target()));
    open_ = r == kUSBReturnSuccess;
    return r;
  }
  USBReturn close() override {
    if (!open_) return kUSBReturnNotOpen;
    open_ = false;
    return returnOf(call<wire::USBRelease>(channel(), target()));
  }
  std::uint8_t interfaceClass() override { return description_.interfaceClass; }
  std::uint8_t interfaceSubClass() override { return description_.interfaceSubClass; }
  std::uint8_t interfaceNumber() override { return description_.number; }
  std::uint8_t configurationValue() override { return device_->description().configurationValue; }
  std::uint8_t alternateSetting() override {
    std::optional<wire::USBEndpoints::Reply> reply = call<wire::USBEndpoints>(channel(), target());
    return reply ? reply->alternateSetting : 0;
  }
  USBReturn setAlternateInterface(std::uint8_t setting) override {
    if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
    return returnOf(call<wire::USBSetAlternate>(
        channel(), {.id = device_->description().id, .interface = description_.number,
                    .setting = setting}));
  }
  std::uint8_t numEndpoints() override { return static_cast<std::uint8_t>(endpoints().size()); }
  USBReturn pipeProperties(std::uint8_t pipeRef, USBPipeProperties& properties) override {
    if (pipeRef == 0) {
      properties = USBPipeProperties{};
      return kUSBReturnSuccess;
    }
    std::vector<wire::USBEndpointDescription> list = endpoints();
    if (pipeRef > list.size()) return kUSBReturnBadArgument;
    const wire::USBEndpointDescription& e = list[pipeRef - 1];
    properties.direction = (e.address & 0x80) ? USBDirection::In : USBDirection::Out;
    properties.number = e.address & 0x0F;
    properties.transferType = e.type;
    properties.maxPacketSize = e.maxPacketSize;
    properties.interval = e.interval;
    return kUSBReturnSuccess;
  }
  USBReturn controlRequest(USBDeviceRequest& request) override {
    return device_->deviceRequest(request);
  }
  USBReturn clearPipeStall(std::uint8_t pipeRef) override {
    std::uint8_t address;
    if (USBReturn r = endpointAddress(pipeRef, address); r != kUSBReturnSuccess) return r;
    return returnOf(call<wire::USBClearStall>(
        channel(),
        {.id = device_->description().id, .interface = description_.number, .address = address}));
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
    USBReturn r = returnOf(call<wire::USBBulkOut>(channel(), {.id = device_->description().id,
                                                              .interface = description_.number,
                                                              .address = address,
                                                              .data = Data(buffer, buffer + size)}));
    if (r == kUSBTransactionTimeout) {
      std::uint32_t limit = noDataTimeout ? noDataTimeout : completionTimeout;
      clock().sleepFor(std::chrono::milliseconds(limit ? limit : kDefaultNoDataTimeout));
    }
    return r;
  }
  std::shared_ptr<USBDevice> device() override { return device_; }

 private:
  const SimChannel& channel() const { return device_->channel(); }
  wire::USBInterfaceRequest target() const {
    return {.id = device_->description().id, .interface = description_.number};
  }
  std::vector<wire::USBEndpointDescription> endpoints() {
    std::optional<wire::USBEndpoints::Reply> reply = call<wire::USBEndpoints>(channel(), target());
    return reply ? reply->endpoints : std::vector<wire::USBEndpointDescription>();
  }
  USBReturn usable() const {
    if (!device_->attached()) return kUSBMessageServiceIsTerminated;
    return open_ ? kUSBReturnSuccess : kUSBReturnNotOpen;
  }
  USBReturn endpointAddress(std::uint8_t pipeRef, std::uint8_t& address) {
    if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
    std::vector<wire::USBEndpointDescription> list = endpoints();
    if (pipeRef == 0 || pipeRef > list.size()) return kUSBReturnBadArgument;
    address = list[pipeRef - 1].address;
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
    std::optional<wire::USBBulkIn::Reply> reply =
        call<wire::USBBulkIn>(channel(), {.id = device_->description().id,
                                          .interface = description_.number,
                                          .address = address,
                                          .size = capacity,
                                          .waitMs = waits ? limitMs : 0});
    USBReturn r = returnOf(reply);
    if (r != kUSBReturnSuccess) return r;
    size = static_cast<std::uint32_t>(std::min<std::size_t>(reply->data.size(), capacity));
    if (size > 0) std::memcpy(buffer, reply->data.data(), size);
    return size == 0 && waits ? kUSBTransactionTimeout : kUSBReturnSuccess;
  }

  std::shared_ptr<SimUSBDevice> device_;
  wire::USBInterfaceDescription description_;
  bool open_ = false;
};

}  // namespace

std::vector<std::shared_ptr<USBInterface>> SimUSBDevice::interfaces() {
  std::vector<std::shared_ptr<USBInterface>> result;
  for (const wire::USBInterfaceDescription& d : description_.interfaces)
    result.push_back(std::make_shared<SimUSBInterface>(shared_from_this(), d));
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
  std::optional<wire::USBDevices::Reply> reply = call<wire::USBDevices>(channel_);
  if (!reply) return;
  std::map<std::int64_t, wire::USBDeviceDescription> now;
  for (const wire::USBDeviceDescription& d : reply->devices) now[d.id] = d;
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
