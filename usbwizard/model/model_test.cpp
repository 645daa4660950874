/*
 * Checks the wizard's data model without a window or a machine: the defaults and masked cleaning
 * of the settings record, the sorting of WEP keys by length, the method code tables and masks, and
 * the reading of a network list. The cleaning cases start from one fully filled record, so that
 * each reset shows as a change.
 */
#include <gtest/gtest.h>

#include "usbwizard/model/device_info.h"
#include "usbwizard/model/method_codes.h"
#include "usbwizard/model/setting_info.h"

namespace vt {
namespace {

// The values differ from those a cleaning leaves behind: the certificate choices are not -1, and
// the other numbers are not 0. A field added to the settings needs such a value here too, or its
// reset goes untested.
TAVOSettingInfo filled() {
  TAVOSettingInfo s;
  TAVOUserSettings& u = s.userSettings;
  u.ssid = "net";
  u.networkKey = "key";
  u.userID = "user";
  u.userKey = "pw";
  u.serverID = "srv";
  u.IPAddress = "10.0.0.2";
  u.subnetMask = "255.0.0.0";
  u.gateway = "10.0.0.1";
  u.wlanCommMode = 1;
  u.channel = 6;
  u.wlanMode = 1;
  u.authentication = 3;
  u.innerAuthentication = 2;
  u.encryption = 4;
  u.clientCerIndex = 3;
  u.serverCertificate = 2;
  u.wepKeySize = 1;
  u.wepKeyType = 2;
  u.isStaticIP = true;
  u.isEncMixedMode = true;
  s.errCode = 40;
  s.isAdvanced = s.isSimpleWiz = true;
  s.isUsePCSetting = s.isFrom202 = true;
  // These two start out true in a fresh record, so false is the value that shows whether a
  // cleaning touched them.
  s.isRefresh = s.isCheckFile = false;
  s.deviceInfo.macAddress = "00-11";
  return s;
}

// The certificate choices start at -1, not 0, and cleaning must bring back that same value.
TEST(TAVOSettingInfoTest, FreshRecordDefaults) {
  TAVOSettingInfo s;
  EXPECT_EQ(s.userSettings.clientCerIndex, -1);
  EXPECT_EQ(s.userSettings.serverCertificate, -1);
  EXPECT_TRUE(s.isRefresh);
  EXPECT_TRUE(s.isCheckFile);
  EXPECT_FALSE(s.isAdvanced);
  EXPECT_EQ(s.userSettings.authentication, 0);
}

// Each mask against a fully filled record: what it resets, and that the path flags and the
// device information always stay.
TEST(TAVOSettingInfoTest, CleanMasks) {
  // Each flag says whether the mask should reset that group. The bits 0x01 to 0x10 stand for one
  // group each, in the order of the flags. Combined masks add up: 7 is 1 + 2 + 4 and resets the
  // first three, while 0x20 belongs to no group and must change nothing.
  struct Case {
    std::uint32_t mask;
    bool userKey, server, userID, network, modes;
  };
  for (Case c :
       {Case{0x01, true, false, false, false, false}, Case{0x02, false, true, false, false, false},
        Case{0x04, false, false, true, false, false}, Case{0x08, false, false, false, true, false},
        Case{0x10, false, false, false, false, true}, Case{7, true, true, true, false, false},
        Case{15, true, true, true, true, false}, Case{255, true, true, true, true, true},
        Case{0x20, false, false, false, false, false}}) {
    // Adds the mask to a failure's message, since all cases share the same checks.
    SCOPED_TRACE(c.mask);
    TAVOSettingInfo s = filled();
    s.cleanUserSettingsWithFlag(c.mask);
    const TAVOUserSettings& u = s.userSettings;
    EXPECT_EQ(u.userKey.empty(), c.userKey);
    EXPECT_EQ(u.serverID.empty(), c.server);
    // The server bit also covers both certificate choices, which go back to -1 and not to 0.
    EXPECT_EQ(u.clientCerIndex, c.server ? -1 : 3);
    EXPECT_EQ(u.serverCertificate, c.server ? -1 : 2);
    EXPECT_EQ(u.userID.empty(), c.userID);
    for (const std::string* t : {&u.ssid, &u.networkKey, &u.IPAddress, &u.subnetMask, &u.gateway})
      EXPECT_EQ(t->empty(), c.network);
    EXPECT_EQ(u.encryption, c.network ? 0 : 4);
    EXPECT_EQ(u.authentication, c.network ? 0 : 3);
    EXPECT_EQ(u.innerAuthentication, c.network ? 0 : 2);
    EXPECT_EQ(u.channel, c.network ? 0 : 6);
    // The flag was filled as true, so a reset network group must leave it false.
    EXPECT_EQ(u.isStaticIP, !c.network);
    // The modes group spans both records: flags and error code in the setting info, WLAN modes and
    // WEP key details in the user settings.
    EXPECT_EQ(s.isAdvanced, !c.modes);
    EXPECT_EQ(s.isSimpleWiz, !c.modes);
    EXPECT_EQ(u.isEncMixedMode, !c.modes);
    EXPECT_EQ(u.wlanMode, c.modes ? 0 : 1);
    EXPECT_EQ(u.wlanCommMode, c.modes ? 0 : 1);
    EXPECT_EQ(s.errCode, c.modes ? 0 : 40);
    EXPECT_EQ(u.wepKeySize, c.modes ? 0 : 1);
    EXPECT_EQ(u.wepKeyType, c.modes ? 0 : 2);
    EXPECT_TRUE(s.isUsePCSetting && s.isFrom202);
    EXPECT_FALSE(s.isRefresh || s.isCheckFile);
    EXPECT_EQ(s.deviceInfo.macAddress, "00-11");
  }
}

TEST(TAVOUserSettingsTest, WEPKeyClassification) {
  struct Case {
    std::string key;
    int size, type;
  };
  // The expected size is 1 for the short key and 2 for the long one; the type is 1 for hex digits
  // and 2 for characters. So 5 characters or 10 digits give size 1, and 13 or 26 give size 2.
  // Other lengths give 0 for both. The last key is 10 bytes but 5 characters, so it must count as
  // a short character key.
  for (const Case& c : {Case{"abcde", 1, 2}, Case{"0123456789", 1, 1}, Case{"abcdefghijklm", 2, 2},
                        Case{std::string(26, 'f'), 2, 1}, Case{"abcdef", 0, 0}, Case{"", 0, 0},
                        // characters, not bytes
                        Case{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 1, 2}}) {
    TAVOUserSettings u;
    u.setWEPKey(c.key);
    // The key is stored even when its length fits no WEP size.
    EXPECT_EQ(u.networkKey, c.key);
    EXPECT_EQ(u.wepKeySize, c.size) << c.key;
    EXPECT_EQ(u.wepKeyType, c.type) << c.key;
  }
}

TEST(TAVOMethodCodesTest, LabelsMasksAndTexts) {
  EXPECT_EQ(TAVOMethodLabelKey(kTAVOAuthenticationMethods, 17), "WS99020500");
  // An empty label and no label are different answers: code 12 is in the table without a text,
  // while code 4 is not in the table.
  EXPECT_EQ(TAVOMethodLabelKey(kTAVOAuthenticationMethods, 12), "");
  EXPECT_FALSE(TAVOMethodLabelKey(kTAVOAuthenticationMethods, 4));
  EXPECT_EQ(TAVOMethodLabelKey(kTAVOEncryptionMethods, 8), "WS99020250");
  EXPECT_EQ(TAVOMethodLabelKey(kTAVOInnerAuthenticationMethods, 6), "WS99030110");
  // Runs up to the highest code in the table, so the gaps and code 12 are checked as not
  // enterprise too.
  for (int code = 1; code <= 17; ++code) {
    bool enterprise = code == 7 || code == 13 || code == 15 || code == 16 || code == 17;
    EXPECT_EQ(TAVOIsEnterpriseMethod(code), enterprise) << code;
  }
  // 0x5 is binary 101, which holds codes 1 and 3 but not 2.
  EXPECT_TRUE(TAVOMaskHasMethod(0x5, 3));
  EXPECT_FALSE(TAVOMaskHasMethod(0x5, 2));
  auto mixed = TAVOEncryptionFromText("TKIP/AES");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->encryption, 4);
  EXPECT_TRUE(mixed->mixedMode);
  EXPECT_FALSE(TAVOEncryptionFromText("AES")->mixedMode);
  EXPECT_EQ(TAVOAuthenticationFromText("WPAWPA2"), 3);
  EXPECT_FALSE(TAVOAuthenticationFromText("wpa"));
}

TEST(TAVODeviceInfoTest, FromNetworkList) {
  // One certificate count is given as text and the other as an integer, so both forms are read.
  // The access point record between the capability and the certificates must leave no entry in the
  // client lists.
  Array list = {Dict{{"458843", "1;3;4-8"},
                     {"Auth", "1D040"},
                     {"458842", "7"},
                     {"458971.2", "00-80-92"},
                     {"459333", "2"},
                     {"459329", 2}},
                Dict{{"LAP", "VAP"}, {"458848.*", "Home"}},
                Dict{{"LCE", "VCE"}, {"459331.*", "1"}, {"459332.*", "41-62"}},
                Dict{{"LCE", "VCE"}, {"459331.*", "4"}, {"459332.*", "63"}}};
  TAVODeviceInfo info = TAVODeviceInfo::fromNetworkList(list);
  EXPECT_EQ(info.supportChannel, "1;3;4-8");
  EXPECT_EQ(info.supportAuth, "1D040");
  EXPECT_EQ(info.supportWLanMode, "7");
  EXPECT_EQ(info.macAddress, "00-80-92");
  EXPECT_EQ(info.CACerNum, 2);
  EXPECT_EQ(info.deviceCerNum, 2);
  EXPECT_EQ(info.clientIndexs, (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(info.clientNames, (std::vector<std::string>{"41-62", "63"}));
  // An empty list has no capability record, and the defaults must come back.
  EXPECT_EQ(TAVODeviceInfo::fromNetworkList({}).deviceCerNum, 0);
}

}  // namespace
}  // namespace vt
