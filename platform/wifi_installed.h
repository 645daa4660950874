#pragma once
// The Wi-Fi backend installed by setWiFi, shared with the accessor wifi(), which lives in a file
// of its own (wifi_accessor.cpp) so that a program that only installs a backend or builds
// networks links neither NetworkManager's backend nor libnm.

#include <atomic>

#include "platform/wifi.h"

namespace vt::platform {

std::atomic<WiFi*>& installedWiFi();

}  // namespace vt::platform
