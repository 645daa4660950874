/*
 * Turns the platform's USB notifications into entries and calls the two callbacks with them. An
 * arrival passes the vendor filter, the identity request, the interface probe and the building of
 * the URI before its entry is stored and announced; a removal takes the entry out and hands it on.
 * The running watch is held by current, and the platform callbacks hold it only weakly, so
 * resetting current ends it together with its notifications and entries.
 */
#include "devices/usb/usb_watch.h"

#include <signal.h>
#include <unistd.h>

#include <list>

#include "devices/device/device.h"
#include "devices/usb/device_id.h"
#include "devices/usb/device_id_request.h"
#include "devices/usb/device_search_list.h"
#include "devices/usb/device_uri.h"
#include "foundation/notification_center.h"
#include "foundation/run_loop.h"

namespace vt {

using namespace vt::platform;

namespace {

struct Watch {
  VTUSBWatchCallback add;
  VTUSBWatchCallback remove;
  RunLoop* loop = nullptr;
  std::optional<std::uint16_t> makerVendorID;
  std::unique_ptr<USBNotification> arrivals;
  // Held by pointer, so the address each removal callback has captured stays the same while the
  // list changes.
  std::list<std::unique_ptr<VTUSBWatchEntry>> entries;
};

// The running watch; callbacks of a stopped watch find it replaced and do nothing.
std::shared_ptr<Watch> current;

void interrupted(int) {
  // _exit may be called from a signal handler; exit would run destructors and exit handlers in the
  // middle of whatever was interrupted.
  _exit(0);
}

void installInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = interrupted;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

void removed(const std::shared_ptr<Watch>& watch, VTUSBWatchEntry* entry, USBReturn message) {
  if (message != kUSBMessageServiceIsTerminated || watch != current) return;
  auto it = watch->entries.begin();
  while (it != watch->entries.end() && it->get() != entry) ++it;
  if (it == watch->entries.end()) return;
  // Moved out before the erase so that the entry lives until the callback returns. The callback
  // finds interface and device already null, but the texts, the location and the pipe numbers are
  // still there.
  std::unique_ptr<VTUSBWatchEntry> gone = std::move(*it);
  watch->entries.erase(it);
  gone->interface.reset();
  gone->device.reset();
  gone->removalNotification.reset();
  if (watch->remove) watch->remove(*gone);
}

// Interface 0 with its first bulk pipes; false when the interface cannot be used.
bool examineInterface(USBInterface& interface, VTUSBWatchEntry& entry) {
  if (interface.open() != kUSBReturnSuccess) return false;
  std::uint8_t count = interface.numEndpoints();
  bool usable = true;
  std::uint8_t in = 0, out = 0;
  std::uint16_t inSize = 0, outSize = 0;
  // Pipes count from 1, which leaves 0 to mean "none found" in the entry.
  for (std::uint8_t pipe = 1; pipe <= count; ++pipe) {
    USBPipeProperties p;
    if (interface.pipeProperties(pipe, p) != kUSBReturnSuccess) {
      // One unreadable pipe spoils the whole interface; the loop is left with a break so that the
      // close below still runs.
      usable = false;
      break;
    }
    if (p.transferType != USBTransferType::Bulk) continue;
    if (p.direction == USBDirection::Out && out == 0) {
      out = pipe;
      outSize = p.maxPacketSize;
    } else if (p.direction == USBDirection::In && in == 0) {
      in = pipe;
      inSize = p.maxPacketSize;
    }
  }
  interface.close();
  if (!usable) return false;
  entry.bulkInPipe = in;
  entry.bulkOutPipe = out;
  entry.bulkInMaxPacketSize = inSize;
  entry.bulkOutMaxPacketSize = outSize;
  return true;
}

void arrived(const std::shared_ptr<Watch>& watch, const std::shared_ptr<USBDevice>& device) {
  if (watch != current) return;
  auto entry = std::make_unique<VTUSBWatchEntry>();
  entry->registryName = device->registryName();
  entry->device = device;

  std::uint16_t vendor = device->vendorID();
  bool maker = watch->makerVendorID && vendor == *watch->makerVendorID;
  // The list matters only for other vendors, so it is not read for the maker's own machines.
  std::optional<Dict> searchList = maker ? std::nullopt : VTUSBDeviceSearchList();
  if (!VTUSBIsDeviceOffered(vendor, device->productID(), watch->makerVendorID, searchList)) return;
  entry->locationID = device->locationID();

  DeviceIDReply reply = requestDeviceIDReply(*device);
  if (reply.status != kUSBReturnSuccess) return;
  std::string text = deviceIDTextAfterLength(reply.bytes.data(), reply.bytes.size());
  entry->manufacturer = deviceIDField(text, "MFG:");
  entry->model = deviceIDField(text, "MDL:");
  if (!entry->manufacturer || !entry->model) return;

  for (const auto& interface : device->interfaces()) {
    // Only interface 0 is used; the others are left to the drivers that hold them.
    if (interface->interfaceNumber() != 0) continue;
    if (examineInterface(*interface, *entry)) {
      entry->interface = interface;
      break;
    }
  }

  VTUSBWatchEntry* raw = entry.get();
  // A shared pointer here would form a ring: the watch owns the entry, the entry its notification,
  // and the notification this callback. The watch would then never be freed.
  std::weak_ptr<Watch> weak = watch;
  entry->removalNotification =
      device->addInterestNotification(*watch->loop, [weak, raw](USBReturn message) {
        if (auto w = weak.lock()) removed(w, raw, message);
      });
  // Without a removal notice the entry could never leave the list, so the device is dropped.
  if (!entry->removalNotification) return;

  entry->deviceURI = VTUSBCopyDeviceURI(entry->interface.get(), entry->locationID);
  // Stored before it is announced. The caller's shared pointer keeps the watch alive even if the
  // add callback stops it, so raw stays valid during the call.
  watch->entries.push_back(std::move(entry));
  if (raw->deviceURI && watch->add) watch->add(*raw);
}

void post(const char* name, const VTUSBWatchEntry& entry) {
  if (!entry.manufacturer || !entry.model || !entry.deviceURI) return;
  NotificationCenter::defaultCenter().post(
      name, nullptr, VTDevice::initWithUsbMFG(entry.manufacturer, entry.model, entry.deviceURI));
}

}  // namespace

std::uint32_t VTUSBWatchStart(VTUSBWatchCallback add, VTUSBWatchCallback remove) {
  VTUSBWatchStop();
  auto watch = std::make_shared<Watch>();
  watch->add = std::move(add);
  watch->remove = std::move(remove);
  watch->loop = &RunLoop::current();
  watch->makerVendorID = VTUSBMakerVendorID();
  installInterruptHandler();
  // Must be set before the registration below, which hands over the devices already attached:
  // arrived ignores a watch that is not current.
  current = watch;
  std::weak_ptr<Watch> weak = watch;
  watch->arrivals =
      usb().addMatchingNotification(*watch->loop, [weak](const std::shared_ptr<USBDevice>& device) {
        if (auto w = weak.lock()) arrived(w, device);
      });
  if (!watch->arrivals) {
    current.reset();
    return 0xFFFFFFFF;
  }
  return 0;
}

void VTUSBWatchStop() {
  // Outside a callback this drops the last owner, which destroys the entries without calling
  // remove.
  current.reset();
}

void VTUSBWatchPostAddedDevice(const VTUSBWatchEntry& entry) {
  post("addNotificationInternal", entry);
}

void VTUSBWatchPostRemovedDevice(const VTUSBWatchEntry& entry) {
  post("removeNotificationInternal", entry);
}

}  // namespace vt
