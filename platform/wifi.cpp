/*
 * A function-local static holds the backend pointer, so it is initialised on first use, whichever
 * source file asks first.
 */
#include "platform/wifi.h"

#include "platform/wifi_installed.h"

namespace vt::platform {

std::atomic<WiFi*>& installedWiFi() {
  static std::atomic<WiFi*> installed{nullptr};
  return installed;
}

WiFiNetwork makeWiFiNetwork(Data ssid, std::string bssid, std::int64_t security, bool wpaTKIP,
                            bool wpaAES) {
  WiFiNetwork n{std::move(ssid), std::move(bssid), WiFiSecurity::Other, {}};
  // Checked before the cast, so an unknown number such as 7 or -1 stays Other.
  if (security >= 0 && security <= 4) n.security = static_cast<WiFiSecurity>(security);
  if (wpaTKIP) n.wpaPairwiseCiphers.push_back(WiFiCipher::TKIP);
  if (wpaAES) n.wpaPairwiseCiphers.push_back(WiFiCipher::AES);
  return n;
}

WiFi* setWiFi(WiFi* backend) {
  return installedWiFi().exchange(backend);
}

}  // namespace vt::platform
