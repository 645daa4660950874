// vtdiag wifi scan [NAME]: the networks the computer's Wi-Fi interface sees (those of NAME
// only, when given), one line each: name, BSSID, security (0 none, 1 WEP, 2 WPA, 3 WPA and
// WPA2, 4 WPA2, 5 other) and the WPA pairwise ciphers, separated by tabs. Exit status 1 when
// there is no Wi-Fi interface or the scan fails.

#include <cstdio>

#include "platform/wifi.h"
#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

using vt::platform::WiFiCipher;

const char* cipherName(WiFiCipher cipher) {
  switch (cipher) {
    case WiFiCipher::WEP40: return "WEP40";
    case WiFiCipher::WEP104: return "WEP104";
    case WiFiCipher::TKIP: return "TKIP";
    case WiFiCipher::AES: return "AES";
  }
  return "";
}

int wifiScan(const std::vector<std::string>& arguments) {
  if (arguments.size() > 1) return usageError("wifi scan takes at most one argument: NAME");
  vt::platform::WiFi& wifi = vt::platform::wifi();
  std::optional<std::string> device = wifi.defaultInterface();
  if (!device) {
    std::fprintf(stderr, "vtdiag: no Wi-Fi interface\n");
    return 1;
  }
  std::optional<vt::Data> name;
  if (!arguments.empty()) name = vt::Data(arguments[0].begin(), arguments[0].end());
  std::optional<std::vector<vt::platform::WiFiNetwork>> seen = wifi.scan(*device, name);
  if (!seen) {
    std::fprintf(stderr, "vtdiag: the scan on %s failed\n", device->c_str());
    return 1;
  }
  for (const vt::platform::WiFiNetwork& n : *seen) {
    std::string ciphers;
    for (WiFiCipher c : n.wpaPairwiseCiphers) ciphers += (ciphers.empty() ? "" : " ") + std::string(cipherName(c));
    std::fwrite(n.ssid.data(), 1, n.ssid.size(), stdout);
    std::printf("\t%s\t%d\t%s\n", n.bssid.c_str(), static_cast<int>(n.security), ciphers.c_str());
  }
  return 0;
}

const Registration registration("wifi scan", "wifi scan [NAME]", wifiScan);

}  // namespace
}  // namespace vtdiag
