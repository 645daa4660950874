// vtdiag wifi info as a technician runs it, against NetworkManager's stand-in on a private bus.

#include <NetworkManager.h>
#include <gtest/gtest.h>

#include <functional>

#include "foundation/process.h"
#include "platform/nm_stand_in.h"

namespace {

using vt::platform::NMStandIn;

// A computer on the WPA2 network "Home" whose key is stored.
void onHome(NMStandIn& nm, const std::string& ipv4Method = "auto") {
  // The order matters: the access point is added to the device, and the activation needs both of
  // them and the connection.
  std::string device = nm.addWiFiDevice("wlan0");
  // The WPA flags are 0 and only the RSN flags are set, which makes the network WPA2 alone, with
  // AES.
  std::string ap = nm.addAccessPoint(device, "Home", "00:1B:2C:03:4D:5E", NM_802_11_AP_FLAGS_PRIVACY, 0,
                                     NM_802_11_AP_SEC_KEY_MGMT_PSK | NM_802_11_AP_SEC_PAIR_CCMP);
  nm.activate(device, nm.addConnection({"Home", "Home", "wpa-psk", {{"psk", "home key"}}, ipv4Method}), ap);
}

TEST(VtdiagWiFiInfo, ShowsTheDictionaryWithTheKeyOnlyOnRequest) {
  NMStandIn nm;
  ASSERT_TRUE(nm.ok()) << nm.error();
  onHome(nm);
  // onHome returns nothing, so a failure in its calls shows only in this second check.
  ASSERT_TRUE(nm.ok()) << nm.error();

  std::string output;
  vt::ProcessResult r = vt::runProcessCapturingOutput(VTDIAG_PATH, {"wifi", "info"}, output);
  EXPECT_EQ(r.exitStatus, 0);
  // Each fragment joins a key to its value, so a right value under a wrong key fails. The WPA2
  // network with AES is expected as the wider WPAWPA2 and TKIP/AES. The mask replaces only a key
  // that is not empty, so it also shows that the stored key was found.
  for (const char* expected : {"<key>SSID</key>\n\t<string>Home</string>",
                               "<key>Authentication</key>\n\t<string>WPAWPA2</string>",
                               "<key>Encryption</key>\n\t<string>TKIP/AES</string>",
                               "<key>KeyMaterial</key>\n\t<string>********</string>"})
    EXPECT_NE(output.find(expected), std::string::npos) << expected << "\n" << output;
  EXPECT_EQ(output.find("home key"), std::string::npos);

  r = vt::runProcessCapturingOutput(VTDIAG_PATH, {"wifi", "info", "--show-key"}, output);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(output.find("<key>KeyMaterial</key>\n\t<string>home key</string>"), std::string::npos)
      << output;
}

TEST(VtdiagWiFiInfo, NoDictionaryIsStatusOneWithTheReason) {
  struct Case {
    std::function<void(NMStandIn&)> arrange;
    std::string reason;
  };
  for (const Case& c : std::vector<Case>{
           {[](NMStandIn&) {},
            "no Wi-Fi interface (NetworkManager knows none, or does not answer)"},
           {[](NMStandIn& nm) { onHome(nm, "manual"); },
            "the Wi-Fi service's address is not configured automatically"},
       }) {
    NMStandIn nm;
    ASSERT_TRUE(nm.ok()) << nm.error();
    c.arrange(nm);
    ASSERT_TRUE(nm.ok()) << nm.error();
    std::string output;
    std::string error;
    vt::ProcessResult r =
        vt::runProcessCapturingOutput(VTDIAG_PATH, {"wifi", "info"}, output, error);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(output, "");
    EXPECT_EQ(error, "vtdiag: no Wi-Fi information: " + c.reason + "\n");
  }
  std::string output;
  vt::ProcessResult r =
      vt::runProcessCapturingOutput(VTDIAG_PATH, {"wifi", "info", "--key"}, output);
  EXPECT_EQ(r.exitStatus, 2);
}

}  // namespace
