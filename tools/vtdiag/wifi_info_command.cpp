// vtdiag wifi info [--show-key]: the Wi-Fi information dictionary of the computer's own
// network, as the wireless wizards offer it to a machine, as an XML property list. The key is
// shown as "********" unless --show-key is given. Exit status 1, with the reason on standard
// error, when there is no dictionary.

#include <cstdio>

#include "foundation/plist.h"
#include "platform/wifi.h"
#include "tools/vtdiag/command.h"
#include "wifi/wifi_info_of_mac.h"

namespace vtdiag {
namespace {

// Which step gave no dictionary, asked again step by step.
std::string reason(vt::VTWiFiInfoOfMac& mac) {
  if (!mac.setEnableWiFiNetworkDeviceNameAndServiceName()) {
    if (vt::platform::wifi().interfaces().empty())
      return "no Wi-Fi interface (NetworkManager knows none, or does not answer)";
    return "no Wi-Fi service is active";
  }
  std::optional<std::string> device = vt::platform::wifi().defaultInterface();
  std::optional<vt::platform::WiFiNetwork> current =
      device ? vt::platform::wifi().currentNetwork(*device) : std::nullopt;
  if (!current || current->ssid.empty()) return "the Wi-Fi interface is on no network";
  std::string ssid(current->ssid.begin(), current->ssid.end());
  if (!mac.validNetworkSSIDWithNetworkDeviceName(mac.networkDeviceName, ssid))
    return "the Wi-Fi interface is neither a station nor an access point";
  if (!mac.isIPConfigrationValidWithNetworkServiceName(*mac.networkServiceID))
    return "the Wi-Fi service's address is not configured automatically";
  return "the network's security is not supported or its key is not available";
}

int wifiInfo(const std::vector<std::string>& arguments) {
  bool showKey = arguments.size() == 1 && arguments[0] == "--show-key";
  if (!arguments.empty() && !showKey) return usageError("wifi info takes only --show-key");
  vt::VTWiFiInfoOfMac mac;
  std::optional<vt::Dict> info = mac.getWiFiInformationForWLANAssistant();
  if (!info) {
    std::fprintf(stderr, "vtdiag: no Wi-Fi information: %s\n", reason(mac).c_str());
    return 1;
  }
  if (!showKey && !info->text("KeyMaterial").empty()) info->set("KeyMaterial", "********");
  std::fputs(vt::toXmlPlist(*info).c_str(), stdout);
  return 0;
}

const Registration registration("wifi info", "wifi info [--show-key]", wifiInfo);

}  // namespace
}  // namespace vtdiag
