#include "platform/linux/nm_wifi.h"
#include "platform/wifi.h"
#include "platform/wifi_installed.h"

namespace vt::platform {

WiFi& wifi() {
  WiFi* w = installedWiFi().load();
  if (w) return *w;
  static NMWiFi* networkManager = new NMWiFi();  // lives as long as the process
  return *networkManager;
}

}  // namespace vt::platform
