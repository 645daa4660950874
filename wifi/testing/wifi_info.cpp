#include "wifi/testing/wifi_info.h"

namespace vt {

Dict wifiInfo(const std::string& ssid, const std::string& authentication,
              const std::string& encryption, const std::string& key) {
  return Dict{{"SSID", ssid},
              {"Authentication", authentication},
              {"Encryption", encryption},
              {"KeyMaterial", key}};
}

}  // namespace vt
