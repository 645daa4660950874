// The machine side's decisions that need no machine: the target mapping, the community choice
// and the writes refused before anything is sent.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "devices/snmp/snmp_settings.h"
#include "foundation/clock.h"
#include "foundation/log.h"
#include "platform/fake/fake_dnssd.h"
#include "wlanwizard/assistant/vt_machine_wifi_setter.h"
#include "wlanwizard/assistant/vt_wireless_net_utility.h"

namespace vt {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

const WLANAssistantSetting& setting() {
  // Read once and shared by the tests, so the expected bytes and the object under test use the
  // same table.
  static const WLANAssistantSetting s = readWLANAssistantSetting(WLAN_ASSISTANT_RESOURCE);
  return s;
}

TEST(MachineTarget, TheWiFiInformationMapsOntoTheTargetNumbersOrIsRefusedWithItsLine) {
  using N = std::optional<std::int64_t>;
  // Empty braces mean that the field must stay unset. Refused rows list what was stored before the
  // refusal: the six-character WEP key still leaves authentication 1 and encryption 2, but no size
  // or encode type.
  struct Case {
    const char* auth;
    const char* encryption;
    const char* key;
    bool accepted;
    N authType, encryptType, sizeType, encodeType;
    const char* line;  // logged on refusal
  } cases[] = {
      {"WPAWPA2", "AES", "8chars!!", true, 3, 4, {}, {}, nullptr},
      {"WPAWPA2", "TKIP/AES", "correct horse", true, 3, 8, {}, {}, nullptr},
      {"open", "none", "", true, 1, 1, {}, {}, nullptr},
      {"open", "WEP", "abcde", true, 1, 2, 1, 2, nullptr},
      {"open", "WEP", "0123456789abc", true, 1, 2, 2, 2, nullptr},
      {"open", "WEP", "0123456789", true, 1, 2, 1, 1, nullptr},
      {"shared", "WEP", "0123456789abcdef0123456789", true, 2, 2, 2, 1, nullptr},
      {"open", "WEP", "abcdef", false, 1, 2, {}, {}, "! Detect invalid WEP key type"},
      {"WPA3", "AES", "whatever", false, {}, {}, {}, {}, "! Detect invalid authTypeKey"},
      {"WPAWPA2", "GCMP", "whatever", false, 3, {}, {}, {}, "! Detect invalid encTypeKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.auth) + " " + c.encryption + " " + c.key);
    LogCapture log;
    // A fresh object for each row keeps a number stored by one case from satisfying the next.
    VTMachineWiFiSetter target(setting());
    EXPECT_EQ(target.setAccessPointInfromationWithSSID("HomeNet", c.auth, c.encryption, c.key),
              c.accepted);
    EXPECT_EQ(target.targetSSID, "HomeNet");  // stored before any refusal
    EXPECT_EQ(target.targetAuthType, c.authType);
    EXPECT_EQ(target.targetEncryptType, c.encryptType);
    EXPECT_EQ(target.targetNetworkKeyWEPSizeType, c.sizeType);
    EXPECT_EQ(target.targetNetworkKeyWEPEncodeType, c.encodeType);
    if (c.line) {
      EXPECT_THAT(log.lines(), ElementsAre(c.line));
    }
    for (const std::string& line : log.lines()) {
      // The key must not turn up in a log line. An empty key is left out because find reports an
      // empty text at position 0, which would fail the check for every line.
      if (*c.key) {
        EXPECT_EQ(line.find(c.key), std::string::npos) << line;
      }
    }
  }

  LogCapture log;
  VTMachineWiFiSetter target(setting());
  target.setSSID("HomeNet", std::nullopt, "AES", "key");  // not all three: nothing
  EXPECT_FALSE(target.targetSSID);
  // Here all three texts are present, so the call gets as far as the mapping, and its refusal adds
  // the line of setSSID to the one about the type.
  target.setSSID("HomeNet", "WPA3", "AES", "key");
  EXPECT_TRUE(log.contains("! Error : Setting AP information."));
}

TEST(MachineTarget, TheScrambledKeysComeFromTheSettingsTable) {
  VTMachineWiFiSetter target(setting());
  std::optional<Data> text = target.encryptKeyDataToVSES("ab");
  ASSERT_TRUE(text);
  const auto& table = *setting().keyTransportTable;
  // Each character is combined by exclusive or with the table byte at the same position, so the
  // length stays the same.
  EXPECT_EQ(*text, (Data{static_cast<std::uint8_t>('a' ^ table[0]),
                         static_cast<std::uint8_t>('b' ^ table[1])}));
  // Two digits make one byte: "ff00" becomes 0xff and 0x00, and the zero byte combined with
  // table[1] is table[1] itself.
  EXPECT_EQ(target.encryptHexKeyDataToVSES("ff00"),
            (Data{static_cast<std::uint8_t>(0xff ^ table[0]), table[1]}));
  EXPECT_FALSE(target.encryptKeyDataToVSES(std::nullopt));
  // A default setting has no table, so even a usable key gives nothing.
  EXPECT_FALSE(VTMachineWiFiSetter(WLANAssistantSetting{}).encryptKeyDataToVSES("ab"));
}

TEST(MachineInformation, TheCommunityFollowsTheFirstModelsMaker) {
  FakeClock clock;
  platform::FakeDnsSd dnssd;
  struct Case {
    std::vector<std::string> models;
    // The rows cover the comparison without regard to case, a name of exactly four letters, one
    // too short, a matching model that is not first, and an empty list.
    bool orvo;
  } cases[] = {{{"Orvo PX-10"}, true},     {{"orvo px-10"}, true},  {{"ORVO"}, true},
               {{"Orv"}, false},           {{"Vantrel ZX-310", "Orvo PX-10"}, false},
               {{}, false}};
  for (const Case& c : cases) {
    VTMachineWiFiSetter machine(setting());
    // With a timeout of 0 no address is found and the call returns false, but the community has
    // been chosen by then, which is what the next check reads.
    EXPECT_FALSE(machine.getAndSetMachineInformation(c.models, 0));  // no wait, no machine
    EXPECT_STREQ(VTSNMPCurrentCommunity(), c.orvo
                                               ? VTSNMPCommunitySettingOfProcess().orvoCommunity.c_str()
                                               : VTSNMPCommunitySettingOfProcess().defaultCommunity.c_str())
        << (c.models.empty() ? "" : c.models.front());
  }
  // The community is shared by the whole process, so it is put back for the tests that follow.
  VTSNMPUseDefaultCommunity();
}

TEST(MachineInformation, EachRunStartsWithoutAnEarlierMachinesAddressAndIndex) {
  FakeClock clock;
  platform::FakeDnsSd dnssd;
  VTMachineWiFiSetter machine(setting());
  machine.machineMACAddress = Data{0x02, 0x00, 0x5e, 0x10, 0x20, 0x30};  // the previous machine's
  machine.multiIFTypeWLancsIndex = 3;
  EXPECT_FALSE(machine.getAndSetMachineInformation({"Vantrel ZX-310"}, 0));  // no machine answers
  EXPECT_FALSE(machine.machineMACAddress);
  EXPECT_FALSE(machine.multiIFTypeWLancsIndex);
  VTSNMPUseDefaultCommunity();
}

TEST(WirelessNetUtility, AValueOfAnotherKindIsRefusedOnEveryTryWithoutTraffic) {
  FakeClock clock;
  LogCapture log;
  // An array is not a kind of value that can be written. The five recorded sleeps show that each
  // refused try is followed by a one-second pause, the last one included.
  EXPECT_FALSE(VTWirelessNetUtility::setDeviceInformationsWithObjectID(
      "1.3.6.1.4.1.2435.2.4.3.100.11.1.3.0", Value(Array{Value(1)}), "192.0.2.1"));
  EXPECT_THAT(clock.sleeps(), ElementsAre(std::chrono::seconds(1), std::chrono::seconds(1),
                                          std::chrono::seconds(1), std::chrono::seconds(1),
                                          std::chrono::seconds(1)));
  EXPECT_THAT(log.lines(), Each(std::string("! Detect Unknown InformationType")));
  // A missing value is refused too; the setter's write() relies on this when a key or MAC address
  // is absent.
  EXPECT_FALSE(VTWirelessNetUtility::setDeviceInformationsWithObjectID(
      "1.3.6.1.4.1.2435.2.4.3.100.11.1.3.0", std::nullopt, "192.0.2.1"));
}

}  // namespace
}  // namespace vt
