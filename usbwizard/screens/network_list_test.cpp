/*
 * Takes the wireless network list through entry, scan answer, cells, choice of a row and leaving,
 * then checks typed network keys. Two helpers build the scan answers, with the machine's own
 * record first and the networks after it. The list works on a settings object passed to its calls:
 * a scan fills the device part, and leaving fills the user part from the selected row. The key
 * tests at the end need no list.
 */
#include <gtest/gtest.h>

#include "usbwizard/screens/key_checks.h"
#include "usbwizard/screens/network_list.h"
#include "wifi/testing/wifi_info.h"

namespace vt {
namespace {

// Builds one scanned network, by default an infrastructure one on channel 6. Leaving the list
// copies auth and enc into authentication and encryption.
Dict network(const std::string& name, const std::string& securityClass,
             const std::string& encryptionClass, const std::string& auth = "3",
             const std::string& enc = "4") {
  return Dict{{"LAP", "VAP"},
              {"458848.*", name},
              {"458850.*", "1"},
              {"458851.*", "6"},
              {"458852.*", "2"},
              {"458853.*", securityClass},
              {"458854.*", encryptionClass},
              {"459713.*", auth},
              {"459714.*", enc},
              {"459884.*", "2"}};
}

// Puts the machine's own record in front of the networks; auth is its hexadecimal mask of
// supported methods. The networks are taken by value so that each can be moved into the list.
Array scan(std::vector<Dict> networks, const std::string& auth = "7") {
  Array list{Value(Dict{{"Auth", auth}, {"458971.2", "00-80-77-01-02-03"}, {"459333", "1"}})};
  for (Dict& d : networks) list.emplace_back(std::move(d));
  return list;
}

TEST(TAVONetworkList, ListsEachNetworkOnceAndNeverTheSetupNetwork) {
  TAVOSettingInfo settings;
  TAVONetworkList list;
  // Of the four networks one repeats Home and one is SETUP, so two rows are left. The last record
  // is a client certificate, whose index 1 has to reach clientIndexs.
  const Array answer = scan({network("Home", "2", "3"), network("SETUP", "1", "1"),
                             network("Home", "2", "3"), network("Cafe", "1", "1"),
                             Dict{{"LCE", "VCE"}, {"459331.*", "1"}, {"459332.*", "41"}}});
  TAVONetworkList::ScanOutcome out = list.updateWirelessNetworkList(&answer, settings);
  ASSERT_EQ(list.tableData().size(), 2u);
  EXPECT_EQ(list.cell(0, "SSID").text, "Home");
  EXPECT_EQ(list.cell(1, "SSID").text, "Cafe");
  EXPECT_TRUE(out.nextEnabled);
  EXPECT_TRUE(out.advancedEnabled);
  EXPECT_FALSE(out.showUSBError);
  EXPECT_EQ(settings.deviceInfo.macAddress, "00-80-77-01-02-03");
  EXPECT_EQ(settings.deviceInfo.clientIndexs, (std::vector<std::string>{"1"}));

  // A second scan adds only what is new.
  const Array again = scan({network("Cafe", "1", "1"), network("Park", "1", "1")});
  // Cafe is already listed and only Park is new, so two rows become three.
  list.updateWirelessNetworkList(&again, settings);
  EXPECT_EQ(list.tableData().size(), 3u);
  list.doSearchNetworkList();
  EXPECT_TRUE(list.tableData().empty());
}

TEST(TAVONetworkList, NoNetworksShowsTheConnectionError) {
  for (bool present : {false, true}) {
    TAVOSettingInfo settings;
    // The name and the read flag are set beforehand, so the checks can tell that the update
    // cleared them.
    settings.userSettings.ssid = "Mine";
    TAVONetworkList list;
    list.isReadSuccess = true;
    const Array empty;
    TAVONetworkList::ScanOutcome out =
        list.updateWirelessNetworkList(present ? &empty : nullptr, settings);
    EXPECT_TRUE(out.showUSBError);
    EXPECT_FALSE(out.nextEnabled);
    EXPECT_FALSE(out.advancedEnabled);
    EXPECT_FALSE(out.showComputerSettings);
    EXPECT_FALSE(list.isReadSuccess);
    EXPECT_EQ(settings.userSettings.ssid, "");
  }
}

TEST(TAVONetworkList, Cells) {
  TAVOSettingInfo settings;
  TAVONetworkList list;
  Dict adhoc = network("Adhoc", "1", "1");
  // Mode 2 is ad hoc. The 9 and 7 below have no text or picture, so the wireless mode reads
  // UnKnown and the signal cell stays empty.
  adhoc.set("458850.*", Value("2"));
  adhoc.set("458852.*", Value("9"));
  adhoc.set("459884.*", Value("7"));
  const Array answer = scan({network("Home", "2", "3"), adhoc});
  list.updateWirelessNetworkList(&answer, settings);
  EXPECT_EQ(list.cell(0, "Channel").text, "6");
  EXPECT_EQ(list.cell(0, "Wireless Mode").key, "WS05040220");
  EXPECT_EQ(list.cell(0, "Signal").image, "wavepower03.gif");
  EXPECT_EQ(list.cell(0, "Communicate Mode").image, "accesspoint.gif");
  EXPECT_EQ(list.cell(1, "Wireless Mode").text, "UnKnown");
  EXPECT_EQ(list.cell(1, "Signal"), TAVONetworkCell{});
  EXPECT_EQ(list.cell(1, "Communicate Mode").image, "adhoc.gif");
  // A row beyond the two listed yields an empty cell.
  EXPECT_EQ(list.cell(5, "SSID"), TAVONetworkCell{});
}

TEST(TAVONetworkList, ComputerSettingsAreReadOnceAndOfferedWhenValid) {
  struct Case {
    Dict info;
    bool valid;
  };
  // WPA takes a passphrase or 64 hexadecimal digits, so 64 times a is valid and 64 times g is not.
  // Five characters do for WEP, but ten have to be hexadecimal, which abcdefghij is not. Empty or
  // non-ASCII names and unknown methods or ciphers are refused too.
  const Case cases[] = {
      {wifiInfo("Home", "WPAWPA2", "AES", "passphrase"), true},
      {wifiInfo("Home", "WPAWPA2", "TKIP/AES", std::string(64, 'a')), true},
      {wifiInfo("Home", "WPAWPA2", "AES", std::string(64, 'g')), false},
      {wifiInfo("Home", "WPAWPA2", "AES", "short"), false},
      {wifiInfo("Home", "open", "WEP", "abcde"), true},
      {wifiInfo("Home", "shared", "WEP", "abcdefghij"), false},
      {wifiInfo("Home", "open", "none", ""), true},
      {wifiInfo("", "open", "none", ""), false},
      {wifiInfo("H\xc3\xa9me", "open", "none", ""), false},
      {wifiInfo("Home", "WPA3", "AES", "passphrase"), false},
      {wifiInfo("Home", "open", "GCMP", ""), false},
  };
  for (const Case& c : cases) {
    TAVOSettingInfo settings;
    TAVONetworkList list;
    int reads = 0;
    // Counts its calls, to show that a second entry does not read the settings again.
    auto read = [&] {
      ++reads;
      return std::optional<Dict>(c.info);
    };
    EXPECT_TRUE(list.onShiftIn(settings, read));
    list.onShiftIn(settings, read);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(list.isReadSuccess, c.valid) << c.info.text("KeyMaterial");
    EXPECT_EQ(settings.userSettings.ssid, c.valid ? "Home" : "");
    const Array answer = scan({network("Home", "2", "3")});
    // The scan uses up the flag: the offer is made with this answer, and isReadSuccess is false
    // afterwards.
    EXPECT_EQ(list.updateWirelessNetworkList(&answer, settings).showComputerSettings, c.valid);
    EXPECT_FALSE(list.isReadSuccess);
  }
  TAVOSettingInfo settings;
  TAVONetworkList list;
  list.onShiftIn(settings, [] { return std::optional<Dict>(); });
  EXPECT_FALSE(list.isReadSuccess);
}

TEST(TAVONetworkList, ScansOnEntryUnlessComingBackFromTheComputerSettings) {
  TAVOSettingInfo settings;
  settings.isCheckFile = false;
  TAVONetworkList list;
  auto none = [] { return std::optional<Dict>(); };
  EXPECT_TRUE(list.onShiftIn(settings, none));
  settings.isFrom202 = true;
  EXPECT_FALSE(list.onShiftIn(settings, none));
  // Either flag holds back the scan by itself, so isFrom202 is cleared before isRefresh is tried.
  settings.isFrom202 = false;
  settings.isRefresh = false;
  EXPECT_FALSE(list.onShiftIn(settings, none));
}

TEST(TAVONetworkList, ChoosingANetwork) {
  struct Case {
    Dict record;
    std::string auth;  // the machine's method mask
    const char* next;
    bool simple;
    int authentication;
    bool confirm;
  };
  // In the mask, method n has bit n-1. 1D047 holds 1, 2, 3, 7, 13, 15, 16 and 17 and sends Corp to
  // TAVO303; 7 holds only 1 to 3, and the same network takes the simple path.
  const Case cases[] = {
      {network("Open", "1", "1", "1", "1"), "7", "TAVO401", true, 1, true},
      {network("Wep", "1", "2", "1", "2"), "7", "TAVO302", true, 1, false},
      {network("Psk", "2", "3", "3", "4"), "7", "TAVO302", true, 3, false},
      {network("Corp", "3", "3", "0", "4"), "1D047", "TAVO303", false, 0, false},
      {network("Corp", "3", "3", "0", "4"), "7", "TAVO302", true, 0, false},
  };
  for (const Case& c : cases) {
    TAVOSettingInfo settings;
    settings.userSettings.networkKey = "old key";
    TAVONetworkList list;
    const Array answer = scan({c.record}, c.auth);
    list.updateWirelessNetworkList(&answer, settings);
    EXPECT_EQ(list.needsUnencryptedConfirmation(), c.confirm);
    EXPECT_EQ(list.nextWinCode(settings), c.next);
    // No row was selected by hand: after a scan the first row counts as chosen.
    list.onShiftOut(settings);
    const TAVOUserSettings& u = settings.userSettings;
    EXPECT_EQ(u.ssid, c.record.text("458848.*"));
    EXPECT_EQ(u.networkKey, "");
    EXPECT_EQ(u.wlanMode, 1);
    EXPECT_EQ(u.wlanCommMode, 1);
    EXPECT_EQ(u.channel, 6);
    EXPECT_EQ(u.encryption, std::stoi(c.record.text("459714.*")));
    EXPECT_EQ(settings.isSimpleWiz, c.simple) << c.record.text("458848.*");
    EXPECT_EQ(u.authentication, c.authentication);
  }
}

TEST(TAVONetworkList, TheSameNetworkAgainKeepsTheTypedKey) {
  TAVOSettingInfo settings;
  TAVONetworkList list;
  const Array answer = scan({network("Home", "2", "3"), network("Cafe", "2", "3")});
  list.updateWirelessNetworkList(&answer, settings);
  // The first leaving stores Home; the second finds the same name and so leaves the key alone.
  list.onShiftOut(settings);
  settings.userSettings.networkKey = "typed key";
  list.onShiftOut(settings);
  EXPECT_EQ(settings.userSettings.networkKey, "typed key");

  list.tableViewSelectionDidChange(std::nullopt);  // an emptied selection keeps the row
  EXPECT_EQ(list.selectedRow, 0u);
  list.tableViewSelectionDidChange(1);
  list.onShiftOut(settings);
  EXPECT_EQ(settings.userSettings.ssid, "Cafe");
  EXPECT_EQ(settings.userSettings.networkKey, "");

  // A name typed by hand before: the same name from the list starts afresh.
  settings.userSettings.networkKey = "typed key";
  // The stored name is already Cafe, so without this flag the key would be kept as it was for
  // Home.
  settings.isAdvanced = true;
  list.onShiftOut(settings);
  EXPECT_EQ(settings.userSettings.networkKey, "");
  EXPECT_FALSE(settings.isAdvanced);
}

TEST(TAVOKeyChecks, TypedKeys) {
  // No value means that the key is accepted; a number is the code of the complaint.
  struct Case {
    std::string key;
    std::optional<int> wep;
    std::optional<int> passphrase;
  };
  // WEP takes 5 or 13 characters, or 10 or 26 hexadecimal digits. A wrong length gives 0 and a
  // wrong digit 1, as the G in 01234567G9 does. A passphrase has 8 to 63 characters, and other
  // lengths give 2; 64 digits are refused here, although the computer's own settings may hold
  // them.
  const Case cases[] = {
      {"abcde", std::nullopt, 2},
      {"abcdefghijklm", std::nullopt, std::nullopt},
      {"0123456789", std::nullopt, std::nullopt},
      {"01234567G9", 1, std::nullopt},
      {"0123456789a", 0, std::nullopt},
      {std::string(26, 'F'), std::nullopt, std::nullopt},
      {std::string(26, 'x'), 1, std::nullopt},
      {"1234567", 0, 2},
      {std::string(63, 'k'), 0, std::nullopt},
      {std::string(64, 'a'), 0, 2},
      {"", 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TAVOWepKeyChecked(c.key), c.wep) << c.key;
    EXPECT_EQ(TAVOPassPhraseKeyChecked(c.key), c.passphrase) << c.key;
  }
}

TEST(TAVOKeyChecks, KeyScreenChecksByEncryptionAndClassifiesWEPKeys) {
  // Encryption 2 selects the WEP rules, 3 and 4 the passphrase rules, so abcdefgh fails under 2
  // and passes under 4.
  EXPECT_EQ(TAVONetworkKeyChecked(2, "01234567G9"), 1);
  EXPECT_EQ(TAVONetworkKeyChecked(2, "abcdefgh"), 0);
  EXPECT_EQ(TAVONetworkKeyChecked(4, "abcdefgh"), std::nullopt);
  EXPECT_EQ(TAVONetworkKeyChecked(3, "abcde"), 2);

  TAVOUserSettings wep;
  wep.encryption = 2;
  // Ten hexadecimal digits give size 1 and type 1. Under encryption 4 the same text is stored, but
  // the WEP size stays 0.
  TAVONetworkKeyShiftOut(wep, "0123456789");
  EXPECT_EQ(wep.networkKey, "0123456789");
  EXPECT_EQ(wep.wepKeySize, 1);
  EXPECT_EQ(wep.wepKeyType, 1);
  TAVOUserSettings wpa;
  wpa.encryption = 4;
  TAVONetworkKeyShiftOut(wpa, "0123456789");
  EXPECT_EQ(wpa.networkKey, "0123456789");
  EXPECT_EQ(wpa.wepKeySize, 0);
}

}  // namespace
}  // namespace vt
