/*
 * Turns a network service or a USB identity into one dictionary with the same core keys, so that
 * both kinds of machine can be read alike. The network path reads each field from the service
 * through the VTNetService helpers, then adds the keys that depend on the style. The USB path
 * takes its three inputs only as a set. Both paths are static and keep no state between calls.
 */
#include "devices/device/device.h"

#include "devices/device/device_keys.h"
#include "devices/dnssd/net_service.h"
#include "platform/system.h"

namespace vt {
namespace {

Array textList(const std::vector<std::string>& texts) {
  return Array(texts.begin(), texts.end());
}

std::string joinMakerAndModel(const std::string& manufacturer, const std::string& model) {
  return manufacturer + " " + model;
}

}  // namespace

Dict VTDevice::initWithService(const platform::NetServiceRef& service,
                               const std::optional<std::vector<std::string>>& types,
                               VTNetworkRecordStyle style) {
  std::optional<std::string> manufacturer = VTNetServiceCopyManufacturer(service);
  std::optional<std::string> model = VTNetServiceCopyModel(service);
  Dict record{
      {kVTDeviceDisplayName, VTNetServiceGetName(service).value_or("")},
      {kVTDeviceBonjourServiceType, textList(types.value_or(std::vector<std::string>{}))},
      {kVTDeviceUSBMFG, manufacturer.value_or("")},
      {kVTDeviceUSBMDL, model.value_or("")},
      {kVTDeviceLocation, VTNetServiceCopyNote(service).value_or("")},
      {kVTDeviceIsUSB, false},
      {kVTDeviceIsNetwork, true},
      {kVTDeviceDeviceURI, VTNetServiceCopyDeviceURI(service).value_or("")},
      {kVTDeviceIPAddressList,
       textList(VTNetServiceCopyAddressList(service).value_or(std::vector<std::string>{}))},
  };
  // The combined name needs both parts to be present: "Acme" and "XJ 100" give "Acme XJ 100",
  // while "Acme" alone gives the empty text rather than a name ending in a space.
  if (style == VTNetworkRecordStyle::LumoraOSX) {
    record.set(kVTDeviceModelName,
               manufacturer && model ? joinMakerAndModel(*manufacturer, *model) : std::string());
  } else {
    record.set(kVTDeviceLocationID, 0);
    record.set(kVTDeviceIsEnableAirPrint, VTNetServiceSupportsURF(service));
  }
  return record;
}

Dict VTDevice::initWithUsbMFG(const std::optional<std::string>& manufacturer,
                              const std::optional<std::string>& model,
                              const std::optional<std::string>& deviceURI) {
  // This tests presence, not content: an empty manufacturer that was passed still counts, so ""
  // and "X" would give the name " X". One flag guards every dereference below.
  bool complete = manufacturer && model && deviceURI;
  std::string name = complete ? joinMakerAndModel(*manufacturer, *model) : std::string();
  return Dict{
      {kVTDeviceDisplayName, name},
      {kVTDeviceModelName, name},
      {kVTDeviceBonjourServiceType, Array()},
      {kVTDeviceUSBMFG, complete ? *manufacturer : std::string()},
      {kVTDeviceUSBMDL, complete ? *model : std::string()},
      {kVTDeviceLocation, complete ? platform::system().computerName() : std::string()},
      {kVTDeviceIsUSB, true},
      {kVTDeviceIsNetwork, false},
      {kVTDeviceDeviceURI, complete ? *deviceURI : std::string()},
      {kVTDeviceIPAddressList, Array()},
  };
}

}  // namespace vt
