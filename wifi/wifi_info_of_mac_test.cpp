#include "wifi/wifi_info_of_mac.h"

#include <gtest/gtest.h>

#include "sim/fake/fake_wifi.h"
#include "wifi/bssid.h"
#include "wifi/testing/wifi_info.h"

namespace vt {
namespace {

using sim::FakeWiFi;
using sim::WiFiAccessPoint;

const std::string kBSSID = "00:1b:2c:03:4d:5e";

// The host on a network of that security, its key stored, the network in sight.
void onNetwork(FakeWiFi& wifi, const std::string& ssid, int security, bool wpaAES = false) {
  WiFiAccessPoint ap{ssid, kBSSID, security, true, wpaAES, "secret key", true};
  wifi.onNetwork(ap, security == 0 ? std::nullopt : std::optional<std::string>("secret key"));
}

TEST(VTWiFiInfoOfMac, ClassifiesTheSecurityOfTheHostsNetwork) {
  struct Case {
    const char* name;
    std::string ssid;
    int security;
    bool wpaAES;
    std::optional<Dict> expected;
  };
  const std::string shellName = "Cafe $(reboot); `id` | \"x\" & y";
  const Case cases[] = {
      {"open: empty key", "Open", 0, false, wifiInfo("Open", "open", "none", "")},
      {"WEP", "Wep", 1, false, wifiInfo("Wep", "open", "WEP", "secret key")},
      {"WPA with AES", "Wpa", 2, true, wifiInfo("Wpa", "WPAWPA2", "AES", "secret key")},
      {"WPA with TKIP only", "Wpa", 2, false, wifiInfo("Wpa", "WPAWPA2", "TKIP/AES", "secret key")},
      {"WPA and WPA2", "Mixed", 3, true, wifiInfo("Mixed", "WPAWPA2", "TKIP/AES", "secret key")},
      {"WPA2, never AES alone", "Home", 4, true, wifiInfo("Home", "WPAWPA2", "TKIP/AES", "secret key")},
      {"shell characters are data", shellName, 4, false,
       wifiInfo(shellName, "WPAWPA2", "TKIP/AES", "secret key")},
      {"anything else", "Office", 5, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWiFi wifi;
    onNetwork(wifi, c.ssid, c.security, c.wpaAES);
    VTWiFiInfoOfMac mac;
    EXPECT_EQ(mac.getWiFiInformationForWLANAssistant(), c.expected);
    EXPECT_EQ(mac.gotWiFiInfoDict, c.expected);
  }
}

TEST(VTWiFiInfoOfMac, GivesNothingWhenAStepFails) {
  struct Case {
    const char* name;
    std::function<void(FakeWiFi&)> change;
  };
  const Case cases[] = {
      {"no Wi-Fi interface", [](FakeWiFi& w) { w.host.hasInterface = false; }},
      {"no service", [](FakeWiFi& w) { w.host.serviceID.clear(); }},
      {"link down", [](FakeWiFi& w) { w.host.linkActive = false; }},
      {"on no network", [](FakeWiFi& w) { w.host.current.reset(); }},
      {"ad-hoc mode", [](FakeWiFi& w) { w.host.mode = 2; }},
      {"manual address", [](FakeWiFi& w) { w.host.ipv4Method = "Manual"; }},
      {"no stored key", [](FakeWiFi& w) { w.host.storedKey.reset(); }},
      {"empty network name", [](FakeWiFi& w) { w.host.current->ssid.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeWiFi wifi;
    onNetwork(wifi, "Home", 4);
    VTWiFiInfoOfMac mac;
    c.change(wifi);
    EXPECT_EQ(mac.getWiFiInformationForWLANAssistant(), std::nullopt);
  }
}

TEST(VTWiFiInfoOfMac, AcceptsAnAccessPointHostAndAnInformedAddress) {
  FakeWiFi wifi;
  onNetwork(wifi, "Home", 4);
  wifi.host.mode = 3;
  wifi.host.ipv4Method = "inform";
  VTWiFiInfoOfMac mac;
  EXPECT_EQ(mac.getWiFiInformationForWLANAssistant(),
            wifiInfo("Home", "WPAWPA2", "TKIP/AES", "secret key"));
}

TEST(VTWiFiInfoOfMac, TheChosenServiceFillsTheFields) {
  FakeWiFi wifi;
  onNetwork(wifi, "Home", 4);
  VTWiFiInfoOfMac mac;
  ASSERT_TRUE(mac.setEnableWiFiNetworkDeviceNameAndServiceName());
  EXPECT_EQ(mac.networkDeviceName, "wlan0");
  EXPECT_EQ(mac.networkServiceID, "wifi-service");
  EXPECT_EQ(mac.networkServiceName, "Wi-Fi");
  EXPECT_EQ(mac.networkIPAddress, "192.168.1.20");
  EXPECT_EQ(mac.networkSubnetMask, "255.255.255.0");
  EXPECT_EQ(mac.networkRouterAdress, "192.168.1.1");
  EXPECT_EQ(mac.networkConfigMethod, "DHCP");
}

TEST(VTWiFiInfoOfMac, AESIsLookedUpForTheCurrentBSSIDInItsFullForm) {
  FakeWiFi wifi;
  onNetwork(wifi, "Wpa", 2, true);
  // The interface drops leading zeros; the scan names the full address. Another access point
  // of the same name without AES must not decide.
  wifi.host.current->bssid = "0:1b:2c:3:4d:5e";
  wifi.host.accessPoints.insert(wifi.host.accessPoints.begin(),
                                WiFiAccessPoint{"Wpa", "00:1b:2c:03:4d:99", 2, true, false, "", true});
  VTWiFiInfoOfMac mac;
  EXPECT_TRUE(mac.isAESEncryptionWithWPAApSSID("Wpa", "ignored"));
  EXPECT_FALSE(mac.isAESEncryptionWithWPAApSSID(std::nullopt, kBSSID));

  wifi.host.accessPoints.pop_back();  // only the other access point is left in sight
  EXPECT_FALSE(mac.isAESEncryptionWithWPAApSSID("Wpa", kBSSID));
  EXPECT_EQ(mac.getWiFiInformationForWLANAssistant(),
            wifiInfo("Wpa", "WPAWPA2", "TKIP/AES", "secret key"));
}

TEST(VTWiFiInfoOfMac, AFailedScanMeansNoAES) {
  FakeWiFi wifi;
  onNetwork(wifi, "Wpa", 2, true);
  wifi.scanFails = true;
  VTWiFiInfoOfMac mac;
  EXPECT_EQ(mac.getWiFiInformationForWLANAssistant(),
            wifiInfo("Wpa", "WPAWPA2", "TKIP/AES", "secret key"));
  EXPECT_EQ(wifi.scans, 1);
}

TEST(VTWiFiInfoOfMac, TheDictionaryIsNeverPartial) {
  EXPECT_EQ(VTWiFiInfoOfMac::getWiFiInfoDictonaryWithInformations("a", "k", "open", "WEP"),
            wifiInfo("a", "open", "WEP", "k"));
  EXPECT_EQ(VTWiFiInfoOfMac::getWiFiInfoDictonaryWithInformations("a", std::nullopt, "open", "WEP"),
            std::nullopt);
  EXPECT_EQ(VTWiFiInfoOfMac::getWiFiInfoDictonaryWithInformations(std::nullopt, "k", "open", "WEP"),
            std::nullopt);

  FakeWiFi wifi;
  onNetwork(wifi, "Home", 4);
  VTWiFiInfoOfMac mac;
  EXPECT_EQ(mac.getWiFiInfoDictonaryWithNetworkDeviceName("wlan0", "Wi-Fi", "Home", kBSSID, "Other"),
            wifiInfo("Other", "WPAWPA2", "TKIP/AES", "secret key"));
  EXPECT_EQ(mac.getWiFiInfoDictonaryWithNetworkDeviceName("wlan0", "Wi-Fi", "Home", kBSSID,
                                                          std::nullopt),
            std::nullopt);
  EXPECT_EQ(mac.getWiFiInfoDictonaryWithNetworkDeviceName("wlan9", "Wi-Fi", "Home", kBSSID),
            std::nullopt);
  EXPECT_EQ(mac.getWiFiInfoDictonaryWithNetworkDeviceName("wlan0", std::nullopt, "Home", kBSSID),
            std::nullopt);
}

TEST(VTNormalizedBSSID, PadsSixPartsAndRefusesOtherShapes) {
  EXPECT_EQ(VTNormalizedBSSID("0:1b:2c:3:4d:5e"), "00:1b:2c:03:4d:5e");
  EXPECT_EQ(VTNormalizedBSSID("00:1b:2c:03:4d:5e"), "00:1b:2c:03:4d:5e");
  EXPECT_EQ(VTNormalizedBSSID("0:1b:2c:3:4d"), " ");
  EXPECT_EQ(VTNormalizedBSSID(""), " ");
  EXPECT_TRUE(VTSameBSSID("0:1B:2c:3:4d:5E", "00:1b:2c:03:4d:5e"));
  EXPECT_FALSE(VTSameBSSID("1:2:3", "1:2:3"));
}

}  // namespace
}  // namespace vt
