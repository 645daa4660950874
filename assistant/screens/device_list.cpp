/*
 * Turns device records into display rows and keeps at most one row per device URI, sorted by name.
 * Adding and removing both start in eraseRowsOf, which matches on the rebuilt row or on the URI of
 * the record stored inside each row. The model and interface filters stand apart: setServiceToList
 * applies neither, so a caller has to ask them beforehand.
 */
#include "assistant/screens/device_list.h"

#include <algorithm>

#include "devices/device/device_keys.h"
#include "devices/snmp/active_interface.h"

namespace vt {
namespace {

// The same machine: the same device URI (a newer record replaces the older one).
bool sameMachine(const Dict& row, const Dict& device) {
  // A row without a stored record, or a device with an empty URI, matches nothing; otherwise all
  // records lacking a URI would count as one machine.
  const Dict* listed = row.dict(DeviceList::kRowVTDevice);
  std::string uri = device.text(kVTDeviceDeviceURI);
  return listed && !uri.empty() && listed->text(kVTDeviceDeviceURI) == uri;
}

}  // namespace

bool activeInterfaceQualifies(int activeIF, VTConnectionType type) {
  if (type == VTConnectionTypeWiredLAN) return activeIF == 1;
  if (isWirelessKind(type)) return activeIF == 2 || activeIF == 3;
  return false;
}

bool checkDeviceIF(const Dict& device, VTConnectionType type, const std::string& brandCompany) {
  return activeInterfaceQualifies(readActiveInterface(device, brandCompany), type);
}

DeviceList::DeviceList(std::string networkLabel) : networkLabel_(std::move(networkLabel)) {}

bool DeviceList::doesMatchedModel(const Dict& device) const {
  std::string name = device.text(kVTDeviceUSBMFG) + " " + device.text(kVTDeviceUSBMDL);
  return std::find(searchModelList_.begin(), searchModelList_.end(), name) !=
         searchModelList_.end();
}

bool DeviceList::needsInterfaceCheck(VTConnectionType type, bool removal) {
  return type != VTConnectionTypeUSB && !removal;
}

// The prefixes keep a display name from ever equalling another machine's URI key.
std::string DeviceList::machineKey(const Dict& device) {
  std::string uri = device.text(kVTDeviceDeviceURI);
  return uri.empty() ? "name:" + device.text(kVTDeviceDisplayName) : "uri:" + uri;
}

std::pair<const char*, const char*> networkConnectionText(VTConnectionType type) {
  switch (type) {
    case VTConnectionTypeWiredLAN:
      return {"INST_TXT_ETHERNET", "Wired LAN (Ethernet)"};
    case VTConnectionTypeWirelessLAN:
    case VTConnectionTypeWirelessOption:
      return {"INST_TXT_WIFI", "Wireless LAN"};
    default:
      return {"INST_TXT_CONNECTION_NETWORK", "Network"};
  }
}

Dict DeviceList::rowFor(const Dict& device) const {
  bool usb = device.boolean(kVTDeviceIsUSB);
  std::string location;
  if (const Array* addresses = device.array(kVTDeviceIPAddressList);
      !usb && addresses && !addresses->empty()) {
    // Only the first entry is looked at: if it is not text, the location stays empty.
    if (const std::string* first = addresses->front().asText()) location = *first;
  }
  return Dict{{kRowDevice, device.text(kVTDeviceDisplayName)},
              {kRowLocation, location},
              {kRowInterface, usb ? std::string("USB") : networkLabel_},
              {kRowVTDevice, device}};
}

void DeviceList::eraseRowsOf(const Dict& device) {
  Dict row = rowFor(device);
  // The row comparison covers records without a URI, and since the row holds the whole record, a
  // change in any field makes it another row.
  std::erase_if(rows_, [&](const Dict& r) { return r == row || sameMachine(r, device); });
}

void DeviceList::setServiceToList(const Dict& device) {
  eraseRowsOf(device);
  rows_.push_back(rowFor(device));
  // The new row is at the end, and a stable sort leaves it behind rows of the same name.
  std::stable_sort(rows_.begin(), rows_.end(), [](const Dict& a, const Dict& b) {
    return a.text(kRowDevice) < b.text(kRowDevice);
  });
}

void DeviceList::removeServiceFromList(const Dict& device) {
  eraseRowsOf(device);
}

}  // namespace vt
