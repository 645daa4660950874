#pragma once
// The host's own wireless network as the wizards offer it to a machine: the active Wi-Fi
// service, checked to be a station (or access point) with an automatically configured
// address, its security classified and its key fetched, as the Wi-Fi information dictionary
// ("SSID", "Authentication", "Encryption", "KeyMaterial", all texts, never partial). The key
// is kept only in memory, in the dictionary handed to the caller; nothing here logs or writes
// it. Every step can be called by itself; all of them ask platform::wifi().

#include <optional>
#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

class VTWiFiInfoOfMac {
 public:
  // The last dictionary produced, none after a failure.
  std::optional<Dict> gotWiFiInfoDict;
  // The service chosen by the last setEnableWiFiNetworkDeviceNameAndServiceName.
  std::optional<std::string> networkDeviceName;
  std::optional<std::string> networkServiceID;
  std::optional<std::string> networkServiceName;
  std::optional<std::string> networkIPAddress;
  std::optional<std::string> networkSubnetMask;
  std::optional<std::string> networkRouterAdress;
  std::optional<std::string> networkConfigMethod;

  // The whole query: the dictionary of the host's network, or none.
  std::optional<Dict> getWiFiInformationForWLANAssistant();

  // Chooses the first Wi-Fi service in service order whose link is active and fills the fields.
  bool setEnableWiFiNetworkDeviceNameAndServiceName();
  std::optional<std::vector<std::string>> getDynamicStoreNetServiceOrder();
  // The interface's name when the service's interface is a Wi-Fi one.
  std::optional<std::string> getDynamicStoreAirPortDeviceNameWithNetService(
      const std::string& serviceID);
  // "Hardware", "DeviceName", "UserDefinedName".
  std::optional<Dict> getDynamicStoreNetServiceInterfaceSetupInfo(const std::string& serviceID);
  std::optional<std::string> getDynamicStoreNetServiceName(const std::string& serviceID);
  // "ConfigMethod", "Addresses", "SubnetMasks", "Router".
  std::optional<Dict> getDynamicStoreNetServiceSetupInfo(const std::string& serviceID);
  std::optional<std::string> getDynamicStoreNetServiceIPAddress(const std::string& serviceID);
  std::optional<std::string> getDynamicStoreNetServiceSubnetMask(const std::string& serviceID);
  std::optional<std::string> getDynamicStoreNetServiceRouter(const std::string& serviceID);
  std::optional<std::string> getDynamicStoreNetServiceConfigMethod(const std::string& serviceID);
  bool getDynamicStoreLinkFlagWithNetworkDeviceName(const std::string& deviceName);
  // True for the methods "DHCP" and "INFORM" (in any letter case).
  bool isIPConfigrationValidWithNetworkServiceName(const std::string& serviceID);

  // The name again when the interface exists and is a station or an access point.
  std::optional<std::string> validNetworkSSIDWithNetworkDeviceName(
      const std::optional<std::string>& deviceName, const std::optional<std::string>& targetSSID);
  std::optional<Dict> getWiFiInfoDictonaryWithNetworkDeviceName(
      const std::optional<std::string>& deviceName,
      const std::optional<std::string>& netwrokServiceName,
      const std::optional<std::string>& targetSSID, const std::optional<std::string>& targetBSSID);
  // The same with "SSID" replaced; none when either the dictionary or the replacement is none.
  std::optional<Dict> getWiFiInfoDictonaryWithNetworkDeviceName(
      const std::optional<std::string>& deviceName,
      const std::optional<std::string>& netwrokServiceName,
      const std::optional<std::string>& targetSSID, const std::optional<std::string>& targetBSSID,
      const std::optional<std::string>& replaceSSID);
  // The dictionary when all four are present.
  static std::optional<Dict> getWiFiInfoDictonaryWithInformations(
      const std::optional<std::string>& ssid, const std::optional<std::string>& networkKey,
      const std::optional<std::string>& authenticationType,
      const std::optional<std::string>& encryptionType);
  // The key stored for the interface's current network.
  std::optional<std::string> getPasswordWithNetworkDeviceName(const std::string& deviceName);
  // Whether the WPA (version 1) pairwise ciphers of the network of that name and BSSID, as a
  // scan sees it, include AES. The BSSID of the current network, when there is one, stands for
  // the one given.
  bool isAESEncryptionWithWPAApSSID(const std::optional<std::string>& ssid,
                                    const std::optional<std::string>& bssid);
};

}  // namespace vt
