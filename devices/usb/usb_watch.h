#pragma once
// The USB watch: it follows USB devices as they arrive and leave, keeps the maker's machines
// (and those the "VTDeviceSearchID" resource lists), reads their IEEE 1284 identity, builds
// their device URI and hands each one to the add callback; at removal the same entry goes to the
// remove callback. Only one watch runs at a time, on the run loop of the thread that started it;
// start and stop it on that thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/usb.h"

namespace vt {

// One accepted device, from its arrival until after its removal.
struct VTUSBWatchEntry {
  std::unique_ptr<platform::USBNotification> removalNotification;
  std::shared_ptr<platform::USBDevice> device;
  std::string registryName;
  std::uint32_t locationID = 0;
  std::optional<std::string> manufacturer;            // the MFG value
  std::optional<std::string> model;                   // the MDL value
  std::optional<std::string> deviceURI;               // none: kept but never announced
  std::shared_ptr<platform::USBInterface> interface;  // interface 0, closed
  std::uint8_t bulkInPipe = 0;
  std::uint8_t bulkOutPipe = 0;
  std::uint16_t bulkInMaxPacketSize = 0;
  std::uint16_t bulkOutMaxPacketSize = 0;
};

using VTUSBWatchCallback = std::function<void(const VTUSBWatchEntry& entry)>;

// Starts watching (replacing a watch that runs) and hands over the devices attached now before
// it returns. 0, or 0xFFFFFFFF when the registry cannot be watched. While the watch runs, the
// interrupt signal ends the process at once with status 0.
std::uint32_t VTUSBWatchStart(VTUSBWatchCallback add, VTUSBWatchCallback remove);
// Stops watching; entries of devices still attached are not announced as removed.
void VTUSBWatchStop();

// The assistant's callback pair: an entry with manufacturer, model and URI becomes a device
// record, posted as the user information of "addNotificationInternal" or
// "removeNotificationInternal" without a sender.
void VTUSBWatchPostAddedDevice(const VTUSBWatchEntry& entry);
void VTUSBWatchPostRemovedDevice(const VTUSBWatchEntry& entry);

}  // namespace vt
