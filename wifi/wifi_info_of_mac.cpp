#include "wifi/wifi_info_of_mac.h"

#include <algorithm>
#include <strings.h>

#include "platform/wifi.h"
#include "wifi/bssid.h"

namespace vt {
namespace {

using platform::WiFiCipher;
using platform::WiFiInterface;
using platform::WiFiInterfaceMode;
using platform::WiFiNetwork;
using platform::WiFiSecurity;
using platform::WiFiService;

std::optional<WiFiService> service(const std::string& serviceID) {
  for (WiFiService& s : platform::wifi().services())
    if (s.serviceID == serviceID) return s;
  return std::nullopt;
}

std::optional<WiFiInterface> interface(const std::string& name) {
  for (WiFiInterface& i : platform::wifi().interfaces())
    if (i.name == name) return i;
  return std::nullopt;
}

bool equalsIgnoringCase(const std::string& a, const char* b) {
  return strcasecmp(a.c_str(), b) == 0;
}

std::string text(const Data& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

Data bytes(const std::string& text) {
  return Data(text.begin(), text.end());
}

std::optional<std::string> firstText(const Dict& info, const char* key) {
  const Array* list = info.array(key);
  if (!list || list->empty() || !list->front().asText()) return std::nullopt;
  return *list->front().asText();
}

std::optional<std::string> optionalText(const Dict& info, const char* key) {
  const Value* v = info.find(key);
  return v && v->asText() ? std::optional<std::string>(*v->asText()) : std::nullopt;
}

}  // namespace

std::optional<Dict> VTWiFiInfoOfMac::getWiFiInformationForWLANAssistant() {
  if (!setEnableWiFiNetworkDeviceNameAndServiceName()) return std::nullopt;
  // Name, BSSID, security and key all come from the chosen service's interface: with two
  // adapters, the default one may be idle or on another network.
  std::optional<WiFiNetwork> current = platform::wifi().currentNetwork(*networkDeviceName);
  if (!current || current->ssid.empty()) return std::nullopt;
  std::string ssid = text(current->ssid);
  std::optional<std::string> validSSID = validNetworkSSIDWithNetworkDeviceName(networkDeviceName, ssid);
  if (!validSSID) return std::nullopt;
  if (!isIPConfigrationValidWithNetworkServiceName(*networkServiceID)) return std::nullopt;
  return getWiFiInfoDictonaryWithNetworkDeviceName(networkDeviceName, networkServiceName, ssid,
                                                    current->bssid, validSSID);
}

bool VTWiFiInfoOfMac::setEnableWiFiNetworkDeviceNameAndServiceName() {
  std::optional<std::vector<std::string>> order = getDynamicStoreNetServiceOrder();
  if (!order) return false;
  for (const std::string& serviceID : *order) {
    std::optional<std::string> device = getDynamicStoreAirPortDeviceNameWithNetService(serviceID);
    if (!device || !getDynamicStoreLinkFlagWithNetworkDeviceName(*device)) continue;
    networkDeviceName = device;
    networkServiceID = serviceID;
    networkServiceName = getDynamicStoreNetServiceName(serviceID);
    networkIPAddress = getDynamicStoreNetServiceIPAddress(serviceID);
    networkSubnetMask = getDynamicStoreNetServiceSubnetMask(serviceID);
    networkRouterAdress = getDynamicStoreNetServiceRouter(serviceID);
    networkConfigMethod = getDynamicStoreNetServiceConfigMethod(serviceID);
    return true;
  }
  return false;
}

std::optional<std::vector<std::string>> VTWiFiInfoOfMac::getDynamicStoreNetServiceOrder() {
  std::vector<std::string> order;
  for (const WiFiService& s : platform::wifi().services()) order.push_back(s.serviceID);
  if (order.empty()) return std::nullopt;
  return order;
}

std::optional<std::string> VTWiFiInfoOfMac::getDynamicStoreAirPortDeviceNameWithNetService(
    const std::string& serviceID) {
  std::optional<Dict> info = getDynamicStoreNetServiceInterfaceSetupInfo(serviceID);
  if (!info || !equalsIgnoringCase(info->text("Hardware"), "AirPort")) return std::nullopt;
  return optionalText(*info, "DeviceName");
}

std::optional<Dict> VTWiFiInfoOfMac::getDynamicStoreNetServiceInterfaceSetupInfo(
    const std::string& serviceID) {
  std::optional<WiFiService> s = service(serviceID);
  if (!s) return std::nullopt;
  return Dict{{"Hardware", "AirPort"}, {"DeviceName", s->interfaceName}, {"UserDefinedName", s->name}};
}

std::optional<std::string> VTWiFiInfoOfMac::getDynamicStoreNetServiceName(
    const std::string& serviceID) {
  std::optional<Dict> info = getDynamicStoreNetServiceInterfaceSetupInfo(serviceID);
  return info ? optionalText(*info, "UserDefinedName") : std::nullopt;
}

std::optional<Dict> VTWiFiInfoOfMac::getDynamicStoreNetServiceSetupInfo(
    const std::string& serviceID) {
  std::optional<WiFiService> s = service(serviceID);
  if (!s) return std::nullopt;
  Dict info{{"ConfigMethod", s->ipv4.method}};
  if (s->ipv4.address) info.set("Addresses", Array{*s->ipv4.address});
  if (s->ipv4.subnetMask) info.set("SubnetMasks", Array{*s->ipv4.subnetMask});
  if (s->ipv4.router) info.set("Router", *s->ipv4.router);
  return info;
}

std::optional<std::string> VTWiFiInfoOfMac::getDynamicStoreNetServiceIPAddress(
    const std::string& serviceID) {
  std::optional<Dict> info = getDynamicStoreNetServiceSetupInfo(serviceID);
  return info ? firstText(*info, "Addresses") : std::nullopt;
}

std::optional<std::string> VTWiFiInfoOfMac::getDynamicStoreNetServiceSubnetMask(
    const std::string& serviceID) {
  std::optional<Dict> info = getDynamicStoreNetServiceSetupInfo(serviceID);
  return info ? firstText(*info, "SubnetMasks") : std::nullopt;
}

std::optional<std::string> VTWiFiInfoOfMac::getDynamicStoreNetServiceRouter(
    const std::string& serviceID) {
  std::optional<Dict> info = getDynamicStoreNetServiceSetupInfo(serviceID);
  return info ? optionalText(*info, "Router") : std::nullopt;
}

std::optional<std::string> VTWiFiInfoOfMac::getDynamicStoreNetServiceConfigMethod(
    const std::string& serviceID) {
  std::optional<Dict> info = getDynamicStoreNetServiceSetupInfo(serviceID);
  return info ? optionalText(*info, "ConfigMethod") : std::nullopt;
}

bool VTWiFiInfoOfMac::getDynamicStoreLinkFlagWithNetworkDeviceName(const std::string& deviceName) {
  std::optional<WiFiInterface> i = interface(deviceName);
  return i && i->linkActive;
}

bool VTWiFiInfoOfMac::isIPConfigrationValidWithNetworkServiceName(const std::string& serviceID) {
  std::optional<std::string> method = getDynamicStoreNetServiceConfigMethod(serviceID);
  return method && (equalsIgnoringCase(*method, "DHCP") || equalsIgnoringCase(*method, "INFORM"));
}

std::optional<std::string> VTWiFiInfoOfMac::validNetworkSSIDWithNetworkDeviceName(
    const std::optional<std::string>& deviceName, const std::optional<std::string>& targetSSID) {
  if (!deviceName || !targetSSID) return std::nullopt;
  std::optional<WiFiInterface> i = interface(*deviceName);
  if (!i || (i->mode != WiFiInterfaceMode::Station && i->mode != WiFiInterfaceMode::HostAP))
    return std::nullopt;
  return targetSSID;
}

std::optional<Dict> VTWiFiInfoOfMac::getWiFiInfoDictonaryWithNetworkDeviceName(
    const std::optional<std::string>& deviceName,
    const std::optional<std::string>& netwrokServiceName,
    const std::optional<std::string>& targetSSID, const std::optional<std::string>& targetBSSID) {
  gotWiFiInfoDict.reset();
  if (!deviceName || !netwrokServiceName || !targetSSID || !interface(*deviceName))
    return std::nullopt;
  std::optional<WiFiNetwork> current = platform::wifi().currentNetwork(*deviceName);
  if (!current) return std::nullopt;
  std::optional<std::string> key, authentication, encryption;
  switch (current->security) {
    case WiFiSecurity::None:
      key = "";
      authentication = "open";
      encryption = "none";
      break;
    case WiFiSecurity::WEP:
      key = getPasswordWithNetworkDeviceName(*deviceName);
      authentication = "open";
      encryption = "WEP";
      break;
    case WiFiSecurity::WPAPersonal:
      key = getPasswordWithNetworkDeviceName(*deviceName);
      authentication = "WPAWPA2";
      encryption = isAESEncryptionWithWPAApSSID(targetSSID, targetBSSID) ? "AES" : "TKIP/AES";
      break;
    case WiFiSecurity::WPAPersonalMixed:
    case WiFiSecurity::WPA2Personal:
      key = getPasswordWithNetworkDeviceName(*deviceName);
      authentication = "WPAWPA2";
      encryption = "TKIP/AES";
      break;
    case WiFiSecurity::Other:
      return std::nullopt;
  }
  gotWiFiInfoDict = getWiFiInfoDictonaryWithInformations(targetSSID, key, authentication, encryption);
  return gotWiFiInfoDict;
}

std::optional<Dict> VTWiFiInfoOfMac::getWiFiInfoDictonaryWithNetworkDeviceName(
    const std::optional<std::string>& deviceName,
    const std::optional<std::string>& netwrokServiceName,
    const std::optional<std::string>& targetSSID, const std::optional<std::string>& targetBSSID,
    const std::optional<std::string>& replaceSSID) {
  std::optional<Dict> info = getWiFiInfoDictonaryWithNetworkDeviceName(
      deviceName, netwrokServiceName, targetSSID, targetBSSID);
  if (!info || !replaceSSID) return std::nullopt;
  info->set("SSID", *replaceSSID);
  return info;
}

std::optional<Dict> VTWiFiInfoOfMac::getWiFiInfoDictonaryWithInformations(
    const std::optional<std::string>& ssid, const std::optional<std::string>& networkKey,
    const std::optional<std::string>& authenticationType,
    const std::optional<std::string>& encryptionType) {
  if (!ssid || !networkKey || !authenticationType || !encryptionType) return std::nullopt;
  return Dict{{"SSID", *ssid},
              {"Authentication", *authenticationType},
              {"Encryption", *encryptionType},
              {"KeyMaterial", *networkKey}};
}

std::optional<std::string> VTWiFiInfoOfMac::getPasswordWithNetworkDeviceName(
    const std::string& deviceName) {
  platform::WiFi& wifi = platform::wifi();
  if (!wifi.currentNetwork(deviceName)) return std::nullopt;
  return wifi.storedKey(deviceName);
}

bool VTWiFiInfoOfMac::isAESEncryptionWithWPAApSSID(const std::optional<std::string>& ssid,
                                                   const std::optional<std::string>& bssid) {
  if (!ssid) return false;
  platform::WiFi& wifi = platform::wifi();
  std::optional<std::string> device = networkDeviceName ? networkDeviceName : wifi.defaultInterface();
  if (!device) return false;
  std::string address = bssid.value_or(" ");
  if (std::optional<WiFiNetwork> current = wifi.currentNetwork(*device))
    address = VTNormalizedBSSID(current->bssid);
  std::optional<std::vector<WiFiNetwork>> seen = wifi.scan(*device, bytes(*ssid));
  if (!seen) return false;
  for (const WiFiNetwork& n : *seen) {
    if (text(n.ssid) != *ssid || !VTSameBSSID(n.bssid, address)) continue;
    const std::vector<WiFiCipher>& ciphers = n.wpaPairwiseCiphers;
    if (std::find(ciphers.begin(), ciphers.end(), WiFiCipher::AES) != ciphers.end()) return true;
  }
  return false;
}

}  // namespace vt
