/*
 * Checks the steps around writing the settings: the machine's status, the failure text, the choice
 * of the computer's own settings, the address fields and the confirmation rows. Where a screen has
 * both, Next is called before leaving, on the same settings object, so a test can follow the flags
 * and user settings from step to step. Table-driven tests begin each row with a fresh object.
 */
#include <gtest/gtest.h>

#include "usbwizard/screens/address.h"
#include "usbwizard/screens/confirmation.h"
#include "usbwizard/screens/result_screens.h"
#include "usbwizard/screens/setting_result.h"

namespace vt {
namespace {

TEST(TAVOSettingResult, EachStatus) {
  struct Case {
    std::optional<std::int32_t> status;
    TAVOSettingAction action;
    bool connected;
    std::int32_t errCode;
  };
  // A missing status is handled like -1. Codes other than 0, -1 and -2 are reports from the
  // machine: they alone count as connected and are stored in errCode, as 2 and 5 show.
  const Case cases[] = {
      {0, TAVOSettingAction::ExitAccepted, false, 0},
      {-1, TAVOSettingAction::ShowUSBError, false, 0},
      {std::nullopt, TAVOSettingAction::ShowUSBError, false, 0},
      {-2, TAVOSettingAction::ShowNoWirelessOption, false, 0},
      {2, TAVOSettingAction::ShowFailure, true, 2},
      {5, TAVOSettingAction::ShowFailure, true, 5},
  };
  for (const Case& c : cases) {
    TAVOSettingInfo s;
    TAVOSettingOutcome out = TAVOGetWirelessNetworkSettingResult(c.status, s);
    // The 99 only labels a missing status in the message.
    EXPECT_EQ(out.action, c.action) << c.status.value_or(99);
    EXPECT_EQ(out.isDeviceConnected, c.connected);
    EXPECT_EQ(s.errCode, c.errCode);
  }
}

TEST(TAVOFailureText, ByReportCode) {
  // The m would show up if the address got into this text.
  EXPECT_EQ(TAVOFailureText(3, "m"),
            (TAVOText{{"WS46000330", "\n\n"}, {"WS46000340", "\n\n"}, {"WS46000350", ""}}));
  EXPECT_EQ(TAVOFailureText(6, "m"), (TAVOText{{"WS46000630", "\n\n"}, {"WS46000640", ""}}));
  const TAVOText general = {{"WS46000230", "\n"},
                            {"WS46000240", "\n\n"},
                            {"WS46000250", "\n\t"},
                            {"WS46000280", "00-80-77-01-02-03\n\n"},
                            {"WS46000260", "\n\n"}};
  // 2 and 7 have no text of their own and share the general one.
  EXPECT_EQ(TAVOFailureText(2, "00-80-77-01-02-03"), general);
  EXPECT_EQ(TAVOFailureText(7, "00-80-77-01-02-03"), general);
}

TEST(TAVOResultScreens, AFailureAfterTheComputerSettingsStopsScanningByItself) {
  TAVOSettingInfo s;
  EXPECT_TRUE(TAVOComputerSettingsNext(s, true));
  EXPECT_TRUE(s.isUsePCSetting);
  EXPECT_EQ(s.userSettings.wlanCommMode, 1);
  TAVOComputerSettingsShiftOut(s, true);
  EXPECT_FALSE(s.isFrom202);
  s.userSettings.ssid = "Home";
  // isUsePCSetting is still set here, which is why leaving turns isRefresh off.
  TAVOFailureShiftOut(s);
  EXPECT_FALSE(s.isUsePCSetting);
  EXPECT_FALSE(s.isRefresh);
  EXPECT_EQ(s.userSettings.ssid, "");

  // A failure with a network from the list: the list scans again.
  TAVOSettingInfo fromList;
  fromList.errCode = 4;
  // Without isUsePCSetting the scan flag stays on, and the cleaning also puts errCode back to 0.
  TAVOFailureShiftOut(fromList);
  EXPECT_TRUE(fromList.isRefresh);
  EXPECT_EQ(fromList.errCode, 0);
}

TEST(TAVOResultScreens, ChoosingAnotherNetworkStartsTheListAfresh) {
  TAVOSettingInfo s;
  s.isUsePCSetting = true;
  s.userSettings.ssid = "Home";
  s.userSettings.networkKey = "passphrase";
  // False means that nothing is to be sent; the wipe waits until the screen is left.
  EXPECT_FALSE(TAVOComputerSettingsNext(s, false));
  EXPECT_FALSE(s.isUsePCSetting);
  TAVOComputerSettingsShiftOut(s, false);
  EXPECT_TRUE(s.isFrom202);
  EXPECT_EQ(s.userSettings.ssid, "");
  EXPECT_EQ(s.userSettings.networkKey, "");
}

TEST(TAVOAddressFields, EditsAndLeaving) {
  struct Case {
    std::string typed;
    std::string shown;
    bool moves;
  };
  // Values above 255 are cut to 255. Focus moves on once the number has three digits, so 100 moves
  // and 99 does not; the padded 7 is three characters long yet stays.
  const Case cases[] = {{"300", "255", true}, {"256", "255", true}, {"255", "255", true},
                        {"100", "100", true}, {"99", "99", false},  {"  7", "  7", false}};
  for (const Case& c : cases) {
    TAVOAddressFields a;
    TAVOAddressFields::Edit e = a.onTextChange(3, c.typed);
    EXPECT_EQ(e.text, c.shown) << c.typed;
    EXPECT_EQ(e.moveFocusTo, c.moves ? std::optional<std::size_t>(4) : std::nullopt) << c.typed;
  }
  TAVOAddressFields last;
  // Field 11 is the last of twelve, so the focus goes to Next.
  EXPECT_EQ(last.onTextChange(11, "200").moveFocusTo, TAVOAddressFields::kNextButton);

  TAVOAddressFields a;

  TAVOSettingInfo s;
  s.userSettings.isStaticIP = true;
  a.onShiftIn(s);
  // Address, mask and gateway follow one another with four octets each. The padding blanks are
  // dropped when the fields are joined on leaving.
  const char* octets[] = {"192", "168", "  1", " 20", "255", "255",
                          "255", "  0", "192", "168", "  1", "  1"};
  // Eleven of the twelve fields are filled, which must not be enough for Next.
  for (std::size_t i = 0; i < 11; ++i) a.onTextChange(i, octets[i]);
  EXPECT_FALSE(a.nextEnabled());
  a.onTextChange(11, octets[11]);
  EXPECT_TRUE(a.nextEnabled());
  a.onShiftOut(s);
  EXPECT_EQ(s.userSettings.IPAddress, "192.168.1.20");
  EXPECT_EQ(s.userSettings.subnetMask, "255.255.255.0");
  EXPECT_EQ(s.userSettings.gateway, "192.168.1.1");

  // The automatic choice discards the typed address but the fields keep it for a later visit.
  a.setIPStatic(false);
  EXPECT_TRUE(a.nextEnabled());
  a.onShiftOut(s);
  EXPECT_FALSE(s.userSettings.isStaticIP);
  EXPECT_EQ(s.userSettings.IPAddress, "");
  EXPECT_EQ(s.userSettings.gateway, "");
  EXPECT_EQ(a.fields[0], "192");
}

TEST(TAVOConfirmation, RowsBySettings) {
  TAVOSettingInfo s;
  TAVOUserSettings& u = s.userSettings;
  u.ssid = "Corp";
  u.wlanCommMode = 1;
  u.authentication = 15;
  u.innerAuthentication = 4;
  u.encryption = 4;
  TAVOConfirmation c = TAVOConfirmationRows(s);
  ASSERT_EQ(c.rows.size(), 6u);
  EXPECT_EQ(c.rows[0].value, (TAVOText{{"WS07000150", ""}}));
  EXPECT_EQ(c.rows[1].value, (TAVOText{{"WS07000070", ""}}));
  EXPECT_EQ(c.rows[2].value, (TAVOText{{{}, "Corp"}}));
  EXPECT_EQ(c.rows[3].value, (TAVOText{{"WS99020180", ""}}));
  EXPECT_EQ(c.rows[4].value, (TAVOText{{"WS99030120", ""}}));
  EXPECT_EQ(c.rows[5].value, (TAVOText{{"WS99020230", ""}}));
  EXPECT_EQ(c.layoutRows, 6);
  EXPECT_FALSE(c.compactRows);

  u.isStaticIP = true;
  u.IPAddress = "10.0.0.2";
  u.subnetMask = "255.0.0.0";
  u.gateway = "10.0.0.1";
  // Inner method 0 removes its row, which leaves five of the six.
  u.innerAuthentication = 0;
  u.wlanCommMode = 2;
  u.channel = 11;
  c = TAVOConfirmationRows(s);
  ASSERT_EQ(c.rows.size(), 5u);  // no inner method row
  EXPECT_EQ(c.rows[0].value, (TAVOText{{{}, "10.0.0.2\n255.0.0.0\n10.0.0.1"}}));
  EXPECT_EQ(c.rows[1].value, (TAVOText{{"WS07000080", "("}, {"WS07000220", " 11)"}}));
  // layoutRows is not the row count: five rows, one holding an address of three lines, are laid
  // out as eight.
  EXPECT_EQ(c.layoutRows, 8);
  EXPECT_TRUE(c.compactRows);

  // With the computer's settings only three rows remain, although the static address is still set.
  s.isUsePCSetting = true;
  c = TAVOConfirmationRows(s);
  EXPECT_EQ(c.rows.size(), 3u);
  EXPECT_EQ(c.layoutRows, 5);
}

}  // namespace
}  // namespace vt
