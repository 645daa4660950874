/*
 * Checks the screens for authentication, encryption, certificates, password and hand-typed network
 * name, and the input limits of their fields. Numeric method and encryption codes link them: the
 * method decides which ciphers, inner methods and fields are offered, and leaving a screen resets
 * what that method does not use. The certificate and password tests therefore set authentication
 * first. The certificate screen is an object that keeps its selections between entry and leaving.
 */
#include <gtest/gtest.h>

#include "usbwizard/screens/auth_encryption.h"
#include "usbwizard/screens/certificates.h"
#include "usbwizard/screens/field_limits.h"
#include "usbwizard/screens/user_password.h"

namespace vt {
namespace {

using Codes = std::vector<std::int32_t>;

TEST(TAVOAuthEncryption, MethodsOffered) {
  struct Case {
    bool advanced;
    int commMode;
    std::string mask;
    std::int64_t clientCertificates;
    Codes codes;
    std::size_t selected;
  };
  // Without isAdvanced the mask plays no part: 13, 15 and 16 are offered, with 15 at index 1
  // preselected. With it, bit n-1 of the hexadecimal mask stands for method n, so 5 gives 1 and 3.
  // Method 17 also needs a client certificate. Ad hoc mode leaves only method 1, so mask 6, which
  // holds 2 and 3, gives an empty list.
  const Case cases[] = {
      {false, 1, "0", 0, {13, 15, 16}, 1},
      {false, 1, "0", 2, {13, 15, 16, 17}, 1},
      {true, 1, "1D047", 0, {1, 2, 3, 7, 13, 15, 16}, 0},
      {true, 1, "1D047", 1, {1, 2, 3, 7, 13, 15, 16, 17}, 0},
      {true, 1, "5", 1, {1, 3}, 0},
      {true, 2, "1D047", 1, {1}, 0},
      {true, 2, "6", 1, {}, 0},
  };
  for (const Case& c : cases) {
    TAVOSettingInfo s;
    s.isAdvanced = c.advanced;
    s.userSettings.wlanCommMode = c.commMode;
    s.deviceInfo.supportAuth = c.mask;
    s.deviceInfo.deviceCerNum = c.clientCertificates;
    TAVOMethodList list = TAVOAuthenticationMethodList(s);
    EXPECT_EQ(list.codes, c.codes) << c.mask << " " << c.advanced << c.commMode;
    EXPECT_EQ(list.selected, c.selected);
  }
}

TEST(TAVOAuthEncryption, ChoicesAndKeyField) {
  EXPECT_EQ(TAVOChoicesForMethod(1).encryptions, (Codes{1, 2}));
  EXPECT_TRUE(TAVOChoicesForMethod(1).innerMethods.empty());
  EXPECT_EQ(TAVOChoicesForMethod(2).encryptions, (Codes{2}));
  EXPECT_EQ(TAVOChoicesForMethod(7).encryptions, (Codes{5}));
  EXPECT_EQ(TAVOChoicesForMethod(13).innerMethods, (Codes{1, 4, 6}));
  EXPECT_EQ(TAVOChoicesForMethod(15).innerMethods, (Codes{4, 6}));
  EXPECT_EQ(TAVOChoicesForMethod(16).innerMethods, (Codes{4, 2, 3, 5}));
  EXPECT_EQ(TAVOChoicesForMethod(17).encryptions, (Codes{8, 4}));

  struct Case {
    int method, encryption;
    bool key;
  };
  // Encryption 2 needs a key even under method 15, and method 3 needs one with each cipher listed
  // here. Methods 7, 15 and 17 with their own ciphers take none.
  const Case cases[] = {{1, 1, false}, {1, 2, true},  {2, 2, true},  {3, 8, true},
                        {3, 4, true},  {3, 3, true},  {7, 5, false}, {15, 4, false},
                        {15, 2, true}, {17, 8, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(TAVOKeyFieldEnabled(c.method, c.encryption), c.key)
        << c.method << "/" << c.encryption;
  }
  // The flag says whether the key field is enabled; if it is not, an empty key does not hold Next
  // back.
  EXPECT_FALSE(TAVOAuthEncryptionNextEnabled(3, true, ""));
  EXPECT_TRUE(TAVOAuthEncryptionNextEnabled(3, true, "key"));
  EXPECT_TRUE(TAVOAuthEncryptionNextEnabled(15, false, ""));
  // Method 0 keeps Next off even though no key is asked for.
  EXPECT_FALSE(TAVOAuthEncryptionNextEnabled(0, false, ""));
}

TEST(TAVOAuthEncryption, KeyChecksOnNext) {
  // Eleven characters fit no WEP length (0), ten letters up to j are not all hexadecimal (1), and
  // five are too few for a passphrase (2). Method 15 with encryption 4 has no key to check, so an
  // empty one passes.
  EXPECT_EQ(TAVOAuthEncryptionKeyCheck(1, 2, "abcdefghijk"), 0);
  EXPECT_EQ(TAVOAuthEncryptionKeyCheck(2, 2, "abcdefghij"), 1);
  EXPECT_EQ(TAVOAuthEncryptionKeyCheck(1, 2, "abcde"), std::nullopt);
  EXPECT_EQ(TAVOAuthEncryptionKeyCheck(3, 4, "short"), 2);
  EXPECT_EQ(TAVOAuthEncryptionKeyCheck(3, 8, "long enough"), std::nullopt);
  EXPECT_EQ(TAVOAuthEncryptionKeyCheck(15, 4, ""), std::nullopt);
}

// Fills the fields that the next test looks at, so that a reset can be told from a value never
// set.
TAVOSettingInfo enterpriseFilled() {
  TAVOSettingInfo s;
  TAVOUserSettings& u = s.userSettings;
  u.ssid = "Corp";
  u.userID = "user";
  u.userKey = "pw";
  u.serverID = "radius";
  u.clientCerIndex = 2;
  u.serverCertificate = 1;
  return s;
}

TEST(TAVOAuthEncryption, LeavingResetsWhatTheMethodDoesNotUse) {
  struct Case {
    int method, inner, encryption;
    std::string key;
    std::string networkKey;
    bool userKey, server, userID;
  };
  // Methods 1 and 3 keep only the typed key. Method 7 keeps user name and password, 17 the user
  // name and server fields without the password, and 15 all of these. A key typed for 7 or 17 is
  // dropped.
  const Case cases[] = {
      {1, 0, 2, "abcde", "abcde", false, false, false},
      {3, 0, 4, "passphrase", "passphrase", false, false, false},
      {7, 0, 5, "ignored", "", true, false, true},
      {17, 0, 8, "ignored", "", false, true, true},
      {15, 4, 4, "", "", true, true, true},
  };
  for (const Case& c : cases) {
    TAVOSettingInfo s = enterpriseFilled();
    TAVOAuthEncryptionShiftOut(s, c.method, c.inner, c.encryption, c.key);
    const TAVOUserSettings& u = s.userSettings;
    EXPECT_EQ(u.authentication, c.method);
    EXPECT_EQ(u.innerAuthentication, c.inner);
    EXPECT_EQ(u.encryption, c.encryption);
    EXPECT_EQ(u.networkKey, c.networkKey) << c.method;
    EXPECT_EQ(u.userKey == "pw", c.userKey) << c.method;
    EXPECT_EQ(u.serverID == "radius" && u.clientCerIndex == 2, c.server) << c.method;
    EXPECT_EQ(u.userID == "user", c.userID) << c.method;
    EXPECT_EQ(u.ssid, "Corp");
  }
  TAVOSettingInfo wep;
  // These are 26 hexadecimal digits, which give WEP size 2 where ten digits give 1.
  TAVOAuthEncryptionShiftOut(wep, 2, 0, 2, "0123456789abcdef0123456789");
  EXPECT_EQ(wep.userSettings.wepKeySize, 2);
  EXPECT_EQ(wep.userSettings.wepKeyType, 1);
}

TEST(TAVOCertificates, ListsAndLeaving) {
  TAVOSettingInfo s;
  s.userSettings.authentication = 17;
  s.deviceInfo.CACerNum = 1;
  // Indexes and names are parallel lists. A name comes as hexadecimal bytes, so 41-62 is shown as
  // Ab, with a number counted from 1 in front.
  s.deviceInfo.clientIndexs = {"3", "7"};
  s.deviceInfo.clientNames = {"41-62", "63"};
  TAVOCertificates screen;
  screen.onShiftIn(s);
  EXPECT_EQ(screen.verificationKeys(),
            (std::vector<std::string_view>{"WS44000051", "WS44000052", "WS44000053"}));
  EXPECT_EQ(screen.clientTitles(), (std::vector<std::string>{"1.Ab", "2.c"}));
  EXPECT_TRUE(screen.nextEnabled(""));

  screen.clientSelected = 1;
  // This choice needs the server's identity, so Next waits for a name; the initial choice did not.
  screen.verificationSelected = 2;
  EXPECT_TRUE(screen.serverIdentityEnabled());
  EXPECT_FALSE(screen.nextEnabled(""));
  EXPECT_TRUE(screen.nextEnabled("radius.example"));
  screen.onShiftOut(s, "radius.example");
  // The machine's index of the certificate, 7, is stored and not its row, 1; coming back has to
  // find the row from it.
  EXPECT_EQ(s.userSettings.clientCerIndex, 7);
  EXPECT_EQ(s.userSettings.serverCertificate, 2);
  EXPECT_EQ(s.userSettings.serverID, "radius.example");

  // Coming back shows the choices made.
  TAVOCertificates again;
  again.onShiftIn(s);
  EXPECT_EQ(again.clientSelected, 1u);
  EXPECT_EQ(again.verificationSelected, 2u);

  // Without CA certificates or client certificates.
  TAVOSettingInfo plain;
  // Method 15 uses no client certificate: the list is disabled although one exists, and leaving
  // stores -1. Without CA certificates only the first verification is offered, and the typed
  // identity is dropped with it.
  plain.userSettings.authentication = 15;
  plain.deviceInfo.clientIndexs = {"3"};
  plain.deviceInfo.clientNames = {"41"};
  plain.userSettings.serverID = "old";
  TAVOCertificates other;
  other.onShiftIn(plain);
  EXPECT_EQ(other.verificationKeys(), (std::vector<std::string_view>{"WS44000051"}));
  EXPECT_FALSE(other.clientListEnabled());
  other.onShiftOut(plain, "typed");
  EXPECT_EQ(plain.userSettings.clientCerIndex, -1);
  EXPECT_EQ(plain.userSettings.serverCertificate, 0);
  EXPECT_EQ(plain.userSettings.serverID, "");
}

TEST(TAVOUserPassword, PasswordOnlyWithoutClientCertificate) {
  TAVOSettingInfo s;
  s.userSettings.authentication = 17;
  EXPECT_FALSE(TAVOPasswordEnabled(s));
  EXPECT_TRUE(TAVOUserPasswordNextEnabled(false, "user", ""));
  EXPECT_FALSE(TAVOUserPasswordNextEnabled(false, "", ""));
  // The stored method decides: 17 drops the typed password, 15 keeps it.
  TAVOUserPasswordShiftOut(s, "user", "typed");
  EXPECT_EQ(s.userSettings.userID, "user");
  EXPECT_EQ(s.userSettings.userKey, "");

  s.userSettings.authentication = 15;
  EXPECT_TRUE(TAVOPasswordEnabled(s));
  EXPECT_FALSE(TAVOUserPasswordNextEnabled(true, "user", ""));
  TAVOUserPasswordShiftOut(s, "user", "secret");
  EXPECT_EQ(s.userSettings.userKey, "secret");
}

TEST(TAVOSSIDInput, LeavingTakesTheTypedName) {
  TAVOSettingInfo s;
  // The flags, channel and mode start with other values than leaving gives them, so each change
  // shows.
  s.isSimpleWiz = s.isUsePCSetting = true;
  s.userSettings.channel = 11;
  s.userSettings.wlanCommMode = 2;
  TAVOSSIDInputShiftOut(s, "Hidden");
  EXPECT_TRUE(s.isAdvanced);
  EXPECT_FALSE(s.isSimpleWiz);
  EXPECT_FALSE(s.isUsePCSetting);
  EXPECT_EQ(s.userSettings.ssid, "Hidden");
  EXPECT_EQ(s.userSettings.channel, 0);
  EXPECT_EQ(s.userSettings.wlanCommMode, 1);
  EXPECT_EQ(s.userSettings.wlanMode, 1);
}

TEST(TAVOFieldLimits, FormattersOfTheFields) {
  std::optional<TAVOInputFormatter> key = TAVOFormatterForField("TAVO302", "network key");
  ASSERT_TRUE(key);
  // Each text comes with a position, the end of the edit in the new text and its start in the old
  // one. Growing from 62 to 63 characters passes, 64 does not.
  EXPECT_TRUE(key->isPartialStringValid(std::string(63, 'a'), 63, std::string(62, 'a'), 62));
  EXPECT_FALSE(key->isPartialStringValid(std::string(64, 'a'), 64, std::string(63, 'a'), 63));
  std::optional<TAVOInputFormatter> identity = TAVOFormatterForField("TAVO304", "server identity");
  ASSERT_TRUE(identity);
  EXPECT_EQ(identity->formatterType(), TAVOInputFormatter::kAnyText);
  EXPECT_EQ(TAVOFormatterForField("TAVO305", "password")->maxLength(), 32);
  EXPECT_EQ(TAVOFormatterForField("TAVO306", "network name")->maxLength(), 32);
  EXPECT_FALSE(TAVOFormatterForField("TAVO401", "network key"));
}

}  // namespace
}  // namespace vt
