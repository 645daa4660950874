/*
 * Asks the device for its ID and falls back on the last successful reply stored under the same
 * key. The store is shared by the whole process and guarded by memoryMutex.
 */
#include "devices/usb/device_id_request.h"

#include <map>
#include <mutex>
#include <tuple>

namespace vt {

using namespace vt::platform;

namespace {

using DeviceKey = std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>;

std::mutex memoryMutex;
std::map<DeviceKey, std::vector<std::uint8_t>>& memory() {
  // Allocated once and never deleted, so it stays usable while other static objects are being
  // destroyed at exit.
  static auto* replies = new std::map<DeviceKey, std::vector<std::uint8_t>>();
  return *replies;
}

}  // namespace

DeviceIDReply requestDeviceIDReply(USBDevice& device) {
  // The location separates two units of the same model.
  DeviceKey key{device.vendorID(), device.productID(), device.locationID()};
  DeviceIDReply reply;
  std::uint8_t bytes[256] = {};
  USBDeviceRequest request{0xA1, 0, 0, 0, sizeof bytes, bytes};
  reply.status = device.deviceRequest(request);
  // Locked only after the transfer, so a slow device does not hold up requests to others.
  std::lock_guard lock(memoryMutex);
  if (reply.status == kUSBReturnSuccess) {
    reply.bytes.assign(bytes, bytes + request.lengthDone);
    memory()[key] = reply.bytes;
  } else if (auto known = memory().find(key); known != memory().end()) {
    reply.bytes = known->second;
    reply.remembered = true;
  }
  return reply;
}

}  // namespace vt
