#include "platform/wifi.h"

#include <atomic>

#include "platform/linux/nm_wifi.h"

namespace vt::platform {
namespace {
std::atomic<WiFi*> installed{nullptr};
}

WiFiNetwork makeWiFiNetwork(Data ssid, std::string bssid, std::int64_t security, bool wpaTKIP,
                            bool wpaAES) {
  WiFiNetwork n{std::move(ssid), std::move(bssid), WiFiSecurity::Other, {}};
  if (security >= 0 && security <= 4) n.security = static_cast<WiFiSecurity>(security);
  if (wpaTKIP) n.wpaPairwiseCiphers.push_back(WiFiCipher::TKIP);
  if (wpaAES) n.wpaPairwiseCiphers.push_back(WiFiCipher::AES);
  return n;
}

WiFi& wifi() {
  static NMWiFi* networkManager = new NMWiFi();  // lives as long as the process
  WiFi* w = installed.load();
  return w ? *w : *networkManager;
}

WiFi* setWiFi(WiFi* backend) {
  return installed.exchange(backend);
}

}  // namespace vt::platform
