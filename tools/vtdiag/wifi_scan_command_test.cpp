// vtdiag wifi scan as a technician runs it, against NetworkManager's stand-in on a private bus.

#include <NetworkManager.h>
#include <gtest/gtest.h>

#include "foundation/process.h"
#include "platform/nm_stand_in.h"

namespace {

TEST(VtdiagWiFiScan, ListsTheNetworksInSightOrThoseOfOneName) {
  vt::platform::NMStandIn nm;
  ASSERT_TRUE(nm.ok()) << nm.error();
  std::string device = nm.addWiFiDevice("wlan0");
  // The flags sit in the WPA argument and the RSN one is 0, so the security prints as 2 and both
  // pairwise ciphers are listed.
  nm.addAccessPoint(device, "Home", "00:1B:2C:03:4D:5E", NM_802_11_AP_FLAGS_PRIVACY,
                    NM_802_11_AP_SEC_KEY_MGMT_PSK | NM_802_11_AP_SEC_PAIR_TKIP |
                        NM_802_11_AP_SEC_PAIR_CCMP,
                    0);
  // An open network: its security prints as 0 and its cipher field is empty, though the tab before
  // it stays. The space and semicolon in the name must come through unchanged.
  nm.addAccessPoint(device, "Cafe; ls", "02:00:00:00:00:02", 0, 0, 0);
  ASSERT_TRUE(nm.ok()) << nm.error();

  std::string output;
  vt::ProcessResult r = vt::runProcessCapturingOutput(VTDIAG_PATH, {"wifi", "scan"}, output);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(output, "Home\t00:1B:2C:03:4D:5E\t2\tTKIP AES\nCafe; ls\t02:00:00:00:00:02\t0\t\n");

  // The name travels as one argument, so it is matched whole and Home drops out.
  r = vt::runProcessCapturingOutput(VTDIAG_PATH, {"wifi", "scan", "Cafe; ls"}, output);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(output, "Cafe; ls\t02:00:00:00:00:02\t0\t\n");

  r = vt::runProcessCapturingOutput(VTDIAG_PATH, {"wifi", "scan", "a", "b"}, output);
  EXPECT_EQ(r.exitStatus, 2);
}

}  // namespace
