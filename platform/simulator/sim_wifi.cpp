#include "platform/simulator/sim_wifi.h"

namespace vt::platform::simulator {

std::optional<Dict> SimWiFi::currentNetwork() const {
  std::optional<Dict> reply = channel_.request("WiFiCurrent");
  if (!reply || !reply->contains("SSID")) return std::nullopt;
  return reply;
}

std::vector<Dict> SimWiFi::visibleNetworks() const {
  std::vector<Dict> networks;
  std::optional<Dict> reply = channel_.request("WiFiScan");
  if (const Array* list = reply ? reply->array("Networks") : nullptr) {
    for (const Value& v : *list)
      if (const Dict* d = v.asDict()) networks.push_back(*d);
  }
  return networks;
}

}  // namespace vt::platform::simulator
