#include "platform/wifi.h"

#include <atomic>

#include "platform/linux/nm_wifi.h"

namespace vt::platform {
namespace {
std::atomic<WiFi*> installed{nullptr};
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
