/*
 * Keeps a table of USB devices in step with the simulator and turns operations on them into
 * requests over a channel. refresh() compares the simulator's list with attached_, detaches what
 * has gone and posts what is new; the constructor, the poll thread, devices() and
 * addMatchingNotification() all run it. mutex_ guards attached_ and watchers_, while pollMutex_
 * guards only stopping_. A device hands out interfaces whose ports name its id in their requests,
 * and an operation returning a USBReturn gives kUSBReturnNotFound when no reply comes.
 */
#include "platform/simulator/sim_usb.h"

#include <algorithm>
#include <cstring>

#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {

// A printer the simulator has plugged in, reached over its socket.
class SimUSBDevice : public ModelUSBDevice {
 public:
  // The base class is initialised before the members, so it has read its fields from description
  // by the time description_ moves from it.
  SimUSBDevice(SimChannel channel, wire::USBDeviceDescription description)
      : ModelUSBDevice({.vendorID = description.vendorID,
                        .productID = description.productID,
                        .locationID = description.locationID,
                        .serialNumberStringIndex = description.serialIndex,
                        .registryName = description.registryName,
                        .configurationValue = description.configurationValue}),
        channel_(std::move(channel)),
        description_(std::move(description)) {}

  std::vector<std::shared_ptr<USBInterface>> interfaces() override;

 protected:
  USBReturn machineRequest(USBDeviceRequest& request) override;

 private:
  SimChannel channel_;
  wire::USBDeviceDescription description_;
};

namespace {

template <class Reply>
USBReturn returnOf(const std::optional<Reply>& reply) {
  return reply ? reply->code : kUSBReturnNotFound;
}

// One interface of a simulated printer: each operation is one request to the simulator, which
// runs the printer model's own port.
class SimInterfacePort : public USBInterfacePort {
 public:
  SimInterfacePort(SimChannel channel, std::int64_t device, std::uint8_t number)
      : channel_(std::move(channel)), target_{.id = device, .interface = number} {}

  USBReturn claim() override { return returnOf(call<wire::USBClaim>(channel_, target_)); }
  USBReturn release() override { return returnOf(call<wire::USBRelease>(channel_, target_)); }
  // The current setting travels in the endpoints reply, so this sends the same request as
  // endpoints(). Without a reply it reports 0.
  std::uint8_t alternateSetting() override {
    std::optional<wire::USBEndpoints::Reply> reply = call<wire::USBEndpoints>(channel_, target_);
    return reply ? reply->alternateSetting : 0;
  }
  USBReturn setAlternateSetting(std::uint8_t setting) override {
    return returnOf(call<wire::USBSetAlternate>(
        channel_, {.id = target_.id, .interface = target_.interface, .setting = setting}));
  }
  std::vector<USBEndpointModel> endpoints() override {
    std::vector<USBEndpointModel> list;
    std::optional<wire::USBEndpoints::Reply> reply = call<wire::USBEndpoints>(channel_, target_);
    if (reply) {
      for (const wire::USBEndpointDescription& e : reply->endpoints)
        list.push_back({e.address, e.type, e.maxPacketSize, e.interval});
    }
    return list;
  }
  USBReturn clearHostStall(std::uint8_t address) override {
    return returnOf(call<wire::USBClearStall>(
        channel_, {.id = target_.id, .interface = target_.interface, .address = address}));
  }
  USBReturn bulkOut(std::uint8_t address, const std::uint8_t* bytes, std::uint32_t size,
                    std::uint32_t& taken) override {
    std::optional<wire::USBBulkOut::Reply> reply =
        call<wire::USBBulkOut>(channel_, {.id = target_.id,
                                          .interface = target_.interface,
                                          .address = address,
                                          .data = Data(bytes, bytes + size)});
    // The count is capped at what was offered: for a size of 512 and a reply of 600, taken is 512.
    // It is set whatever the return code, so a failed write can still report bytes that went
    // through.
    taken = reply ? std::min(reply->written, size) : 0;
    return returnOf(reply);
  }
  USBReturn bulkIn(std::uint8_t address, std::uint8_t* buffer, std::uint32_t& size,
                   std::uint32_t waitMs) override {
    // size carries the buffer's capacity in and the byte count out. Clearing it first means that
    // each failing return leaves it at 0.
    std::uint32_t capacity = size;
    size = 0;
    // The simulator is given the read's wait on top of the request's own time-out.
    std::optional<wire::USBBulkIn::Reply> reply =
        call<wire::USBBulkIn>(channel_,
                              {.id = target_.id,
                               .interface = target_.interface,
                               .address = address,
                               .size = capacity,
                               .waitMs = waitMs},
                              std::chrono::milliseconds(waitMs) + kRequestTimeout);
    USBReturn r = returnOf(reply);
    // A missing reply has become an error code by now, so reply is dereferenced below only when it
    // holds a value.
    if (r != kUSBReturnSuccess) return r;
    // Never copies past the caller's buffer: with a capacity of 64, a reply of 100 bytes fills 64
    // and the rest is dropped.
    size = static_cast<std::uint32_t>(std::min<std::size_t>(reply->data.size(), capacity));
    if (size > 0) std::memcpy(buffer, reply->data.data(), size);
    return r;
  }

 private:
  SimChannel channel_;
  wire::USBInterfaceRequest target_;
};

}  // namespace

USBReturn SimUSBDevice::machineRequest(USBDeviceRequest& request) {
  wire::USBControl::Request arguments{.id = description_.id,
                                      .requestType = request.requestType,
                                      .requestCode = request.request,
                                      .value = request.value,
                                      .index = request.index,
                                      .length = request.length};
  // Bit 0x80 of requestType marks a device-to-host transfer. Only the opposite direction sends the
  // caller's bytes, and only if there is a buffer to read.
  if (!(request.requestType & 0x80) && request.data)
    arguments.data.assign(request.data, request.data + request.length);
  std::optional<wire::USBControl::Reply> reply = call<wire::USBControl>(channel_, arguments);
  request.lengthDone = 0;
  if (reply && (request.requestType & 0x80)) {
    // A device may answer with less than was asked, or the reply may be longer than the buffer.
    // With length 18, a 9-byte reply gives a lengthDone of 9 and a 40-byte reply gives 18.
    std::size_t n = std::min<std::size_t>(reply->data.size(), request.length);
    if (n > 0 && request.data) std::memcpy(request.data, reply->data.data(), n);
    request.lengthDone = static_cast<std::uint32_t>(n);
  }
  return returnOf(reply);
}

// Builds new interface objects on each call from the description stored at arrival.
// shared_from_this() needs the device to be owned by a shared_ptr already, which refresh() ensures
// by using make_shared.
std::vector<std::shared_ptr<USBInterface>> SimUSBDevice::interfaces() {
  std::vector<std::shared_ptr<USBInterface>> result;
  for (const wire::USBInterfaceDescription& d : description_.interfaces) {
    result.push_back(std::make_shared<ModelUSBInterface>(
        shared_from_this(),
        ModelUSBInterface::Description{d.number, d.interfaceClass, d.interfaceSubClass},
        std::make_unique<SimInterfacePort>(channel_, description_.id, d.number)));
  }
  return result;
}

SimUSB::SimUSB(SimChannel channel) : channel_(std::move(channel)) {
  // The first refresh runs before the thread starts, so devices the simulator reports now are in
  // the table when construction ends.
  refresh();
  poller_ = std::thread([this] {
    std::unique_lock lock(pollMutex_);
    while (!stopping_) {
      // Waits one poll interval, or less when the destructor sets stopping_ and notifies.
      clock().waitUntil(wake_, lock, clock().now() + kPollInterval, [this] { return stopping_; });
      if (stopping_) break;
      // pollMutex_ is released during the request so that the destructor can set stopping_ without
      // waiting for the simulator's reply.
      lock.unlock();
      refresh();
      lock.lock();
    }
  });
}

SimUSB::~SimUSB() {
  {
    // Setting the flag under pollMutex_ keeps it from changing between the poller's test and its
    // wait, where the notification would be lost.
    std::lock_guard lock(pollMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  // The poller uses the channel, the table and both mutexes, so it must end before the members are
  // destroyed. A refresh already under way is waited for.
  poller_.join();
}

void SimUSB::refresh() {
  std::optional<wire::USBDevices::Reply> reply = call<wire::USBDevices>(channel_);
  // No reply says nothing about the devices, so the table stays as it is and nothing is detached.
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
    // The table is matched by id. With 1 and 2 attached and 2 and 3 reported, 1 is removed, 3
    // arrives and 2 keeps its existing object, which callers may be holding.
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
  // mutex_ is free from here on, so code reached by a detach or an arrival can call devices(),
  // which locks it.
  for (const auto& device : removed) device->detach();
  for (const auto& device : arrived) {
    // The posted test looks at the device when it is run, not now, so it can tell that a device
    // has been unplugged since.
    for (const auto& w : watchers) w.post([device] { return device->attached(); }, device);
  }
}

namespace {

std::vector<std::shared_ptr<USBDevice>> inLocationOrder(
    const std::map<std::int64_t, std::shared_ptr<SimUSBDevice>>& attached) {
  std::vector<std::shared_ptr<USBDevice>> list;
  for (const auto& [id, device] : attached) list.push_back(device);
  // The map is ordered by id, so the list is sorted again by location. Devices with equal
  // locations come in no promised order.
  std::sort(list.begin(), list.end(),
            [](const auto& a, const auto& b) { return a->locationID() < b->locationID(); });
  return list;
}

}  // namespace

std::vector<std::shared_ptr<USBDevice>> SimUSB::devices() {
  // Must come before the lock, because refresh() takes mutex_ itself and a std::mutex cannot be
  // locked twice by one thread.
  refresh();
  std::lock_guard lock(mutex_);
  return inLocationOrder(attached_);
}

std::unique_ptr<USBNotification> SimUSB::addMatchingNotification(RunLoop& loop,
                                                                 ArrivalHandler handler) {
  // Runs before the new watcher is registered, so devices found here reach it through the listing
  // below and not also as arrivals.
  refresh();
  USBArrivalObserver watcher(loop, std::move(handler));
  std::vector<std::shared_ptr<USBDevice>> present;
  {
    std::lock_guard lock(mutex_);
    present = inLocationOrder(attached_);
    // Watchers that are no longer alive are dropped only here, when another one registers. Until
    // then refresh() goes on copying them and posting to them.
    std::erase_if(watchers_, [](const auto& w) { return !w.alive(); });
    watchers_.push_back(watcher);
  }
  // The listing is delivered after mutex_ is released, so the handler can call back into this
  // object.
  for (const auto& device : present) watcher.call(device);
  return watcher.registration();
}

}  // namespace vt::platform::simulator
