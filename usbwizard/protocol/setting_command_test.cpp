/*
 * Checks the two steps from a settings record to the text of a setting job: settingInfoToArray
 * picks and encodes the objects, and makeSettingPJLCommand orders and writes them. Most tests
 * start from network, change the fields their method needs and compare object numbers and values
 * literally, so a changed number, order or encoding shows up here. The later tests cover split
 * long texts, the masking of keys in a finished body, and values that must make the whole job
 * fail.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "usbwizard/protocol/setup_machine.h"
#include "usbwizard/protocol/wireless_jobs.h"

namespace vt {
namespace {

using Entries = std::vector<TAVOSettingEntry>;

// A complete infrastructure setting with a one-letter name and no credentials; each test adds
// those its method needs. The name "a" is a single byte, hence the 0x61 in the expected head.
TAVOSettingInfo network(std::int32_t authentication, std::int32_t encryption) {
  TAVOSettingInfo s;
  s.userSettings.ssid = "a";
  s.userSettings.wlanMode = 1;
  s.userSettings.wlanCommMode = 1;
  s.userSettings.authentication = authentication;
  s.userSettings.encryption = encryption;
  s.deviceInfo.macAddress = "00-80-92-AA-BB-CC";
  return s;
}

// The six entries that come before the method codes. Tests rely on their number: index 5 is the
// communication mode, and the entries after the two method codes start at index 8.
const Entries kHead = {{"458867", "0"}, {"459138.2", "1"},  {"459138.1", "0"},
                       {"458876", "1"}, {"458877", "0x61"}, {"458878", "1"}};

// Puts the entries of one method between the common head and tail. The default tail stands for an
// automatic address and a network typed or chosen outside the machine's list; a static address
// needs more entries in between, so that case builds its own list.
Entries with(Entries middle,
             Entries tail = {
                 {"458970.2", "0"}, {"458971.2", "00-80-92-AA-BB-CC"}, {"458865", "1"}}) {
  Entries e = kHead;
  e.insert(e.end(), middle.begin(), middle.end());
  e.insert(e.end(), tail.begin(), tail.end());
  return e;
}

// The objects of each method group, in writing order.
TEST(SettingCommandTest, ObjectsByMethodGroup) {
  struct Case {
    const char* name;
    TAVOSettingInfo info;
    Entries expected;
  };
  TAVOSettingInfo open = network(1, 1);
  TAVOSettingInfo wepHex = network(1, 2);
  // Ten characters are classified as size 1 and type 1, so the key is sent as the digits typed.
  wepHex.userSettings.setWEPKey("0123456789");
  TAVOSettingInfo wepText = network(2, 2);
  // Five characters are also size 1 but type 2, so the key is sent as the hexadecimal form of its
  // bytes.
  wepText.userSettings.setWEPKey("abcde");
  TAVOSettingInfo psk = network(3, 4);
  psk.userSettings.networkKey = "secret12";
  TAVOSettingInfo leap = network(7, 3);
  leap.userSettings.userID = "u";
  leap.userSettings.userKey = "pw";
  TAVOSettingInfo peap = network(13, 4);
  peap.userSettings.userID = "u";
  peap.userSettings.userKey = "pw";
  peap.userSettings.innerAuthentication = 4;
  // Choice 2 is the one that also writes the server identity, 459338; the method 17 case below
  // uses 1 and expects none.
  peap.userSettings.serverCertificate = 2;
  peap.userSettings.serverID = "srv";
  TAVOSettingInfo tls = network(17, 4);
  tls.userSettings.userID = "u";
  tls.userSettings.clientCerIndex = 3;
  tls.userSettings.serverCertificate = 1;
  TAVOSettingInfo adhocStatic = network(1, 1);
  adhocStatic.userSettings.wlanCommMode = 2;
  // The channel appears in the job only because the mode is ad hoc and the channel is not 0.
  adhocStatic.userSettings.channel = 11;
  adhocStatic.userSettings.isStaticIP = true;
  adhocStatic.userSettings.IPAddress = "192.168.0.20";
  adhocStatic.userSettings.subnetMask = "255.255.255.0";
  adhocStatic.userSettings.gateway = "192.168.0.1";
  // Changes only the last entry, 458865, from 1 to 12.
  adhocStatic.isSimpleWiz = true;
  Entries adhocHead = kHead;
  // The mode in the head becomes 2 and the channel follows directly, ahead of the method codes.
  adhocHead[5].second = "2";
  adhocHead.push_back({"458879", "11"});

  for (const Case& c : std::vector<Case>{
           {"open", open, with({{"458881", "1"}, {"458880", "1"}})},
           {"WEP hex", wepHex,
            with({{"458881", "1"},
                  {"458880", "2"},
                  {"458885", "1"},
                  {"458887.1", "1"},
                  {"458888.1", "1"},
                  {"458889.1", "01-23-45-67-89"}})},
           {"WEP text", wepText,
            with({{"458881", "2"},
                  {"458880", "2"},
                  {"458885", "1"},
                  {"458887.1", "1"},
                  {"458888.1", "2"},
                  {"458889.1", "61-62-63-64-65"}})},
           {"personal", psk,
            with({{"458881", "3"}, {"458880", "4"}, {"458890", "73-65-63-72-65-74-31-32"}})},
           {"method 7", leap,
            with({{"458881", "7"}, {"458880", "3"}, {"459377", "0x75"}, {"459378", "70-77"}})},
           {"method 13", peap,
            with({{"458881", "13"},
                  {"458880", "4"},
                  {"459377", "0x75"},
                  {"459378", "70-77"},
                  {"459337", "4"},
                  {"459339", "2"},
                  {"459338", "73-72-76"}})},
           {"method 17", tls,
            with({{"458881", "17"},
                  {"458880", "4"},
                  {"459377", "0x75"},
                  {"459340", "3"},
                  {"459339", "1"}})},
           {"ad hoc, static", adhocStatic,
            [&] {
              Entries e = adhocHead;
              Entries rest = {{"458881", "1"},
                              {"458880", "1"},
                              {"458970.2", "7"},
                              {"458967.2", "C0-A8-00-14"},
                              {"458968.2", "FF-FF-FF-00"},
                              {"458969.2", "C0-A8-00-01"},
                              {"458971.2", "00-80-92-AA-BB-CC"},
                              {"458865", "12"}};
              e.insert(e.end(), rest.begin(), rest.end());
              return e;
            }()},
       }) {
    EXPECT_EQ(TAVOSetupMachine::settingInfoToArray(c.info), c.expected) << c.name;
  }
}

TEST(SettingCommandTest, LongPassPhraseSentInHalvesAfterAllOtherLines) {
  TAVOSettingInfo s = network(3, 4);
  // One byte more than fits into a single value, so the second half is as short as it can be.
  s.userSettings.networkKey = std::string(32, 'k') + "z";  // 33 characters
  Entries entries = TAVOSetupMachine::settingInfoToArray(s);
  std::string half0;
  // Builds the 32 pairs of the first half, with a dash before each but the first.
  for (int i = 0; i < 32; ++i) half0 += i ? "-6b" : "6b";
  // Six head entries and the two method codes come first, so the halves are at 8 and 9. The lone
  // pair in the second half has no "0x" prefix.
  EXPECT_EQ(entries[8], (TAVOSettingEntry{"458890.0", half0 + "="}));
  EXPECT_EQ(entries[9], (TAVOSettingEntry{"458890.1", "=-7a"}));

  const std::string p = "@PJL DEFAULT OBJVTNET=\"";
  // In the entries the halves stand before the address mode and the MAC address; in the body they
  // follow both and only 458865 comes after them.
  EXPECT_EQ(TAVOSetupMachine::makeSettingPJLCommand(entries),
            p + "458867:0\"\r\n" + p + "459138.2:1\"\r\n" + p + "459138.1:0\"\r\n" + p +
                "458876:1\"\r\n" + p + "458877:0x61\"\r\n" + p + "458878:1\"\r\n" + p +
                "458881:3\"\r\n" + p + "458880:4\"\r\n" + p + "458970.2:0\"\r\n" + p +
                "458971.2:00-80-92-AA-BB-CC\"\r\n" + p + "458890.0:" + half0 + "=\"\r\n" + p +
                "458890.1:=-7a\"\r\n" + p + "458865:1\"\r\n");
}

TEST(SettingCommandTest, HeldBackHalvesInTheirOrderAndFirstAndLastLines) {
  // Entries out of their usual order: 458867 still goes first and 458865 last; the halves of
  // 459377, 459338 and 458890 follow all other lines in the order 458890, 459338, 459377.
  Entries entries = {{"458865", "1"},     {"459377.0", "u0="},  {"459377.1", "=-u1"},
                     {"458881", "13"},    {"459338.0", "s0="},  {"459338.1", "=-s1"},
                     {"458890.0", "k0="}, {"458890.1", "=-k1"}, {"458867", "0"},
                     {"459378", "70"},    {"458889.1", "0x61"}};
  std::string body = TAVOSetupMachine::makeSettingPJLCommand(entries).value_or("");
  std::vector<std::string> objects;
  // Collects the object numbers in the order written: each is the text between the opening quote
  // and the colon. Moving on by 10, the length of the marker, makes the next search start behind
  // the match just found.
  for (std::size_t at = 0; (at = body.find("OBJVTNET=\"", at)) != std::string::npos;) {
    at += 10;
    objects.push_back(body.substr(at, body.find(':', at) - at));
  }
  // 458889.1 stays with the ordinary lines although it ends in ".1", because 458889 is not among
  // the objects held back.
  EXPECT_EQ(objects, (std::vector<std::string>{"458867", "458881", "459378", "458889.1", "458890.0",
                                               "458890.1", "459338.0", "459338.1", "459377.0",
                                               "459377.1", "458865"}));
}

TEST(SettingCommandTest, LongEnterpriseNamesAreSplitButPasswordsNever) {
  TAVOSettingInfo s = network(15, 4);
  s.userSettings.userID = std::string(40, 'u');
  s.userSettings.userKey = std::string(40, 'p');
  s.userSettings.serverCertificate = 2;
  s.userSettings.serverID = std::string(33, 's');
  Entries entries = TAVOSetupMachine::settingInfoToArray(s);
  std::vector<std::string> objects;
  for (const auto& [object, value] : entries) objects.push_back(object);
  // Leaves out the eight entries before the credentials and the three of the tail.
  EXPECT_EQ(std::vector<std::string>(objects.begin() + 8, objects.end() - 3),
            (std::vector<std::string>{"459377.0", "459377.1", "459378", "459337", "459339",
                                      "459338.0", "459338.1"}));
  // Of the 40 bytes, 32 went into the first half, so 8 pairs remain.
  EXPECT_EQ(entries[9].second, "=-75-75-75-75-75-75-75-75");
  // Two digits for each of the 40 bytes and 39 dashes between them make 119 characters.
  EXPECT_EQ(entries[10].second.size(), 40u * 3 - 1);  // 40 bytes, never split
}

// Joins the bodies of three jobs, so that an enterprise password, both halves of a long pass
// phrase and a WEP key are masked in one call. The user name is expected to stay readable.
TEST(SettingCommandTest, MaskedBodyHidesEveryKey) {
  TAVOSettingInfo s = network(13, 4);
  s.userSettings.userID = "alice";
  s.userSettings.userKey = "hunter2";
  s.userSettings.serverCertificate = 0;
  std::string body =
      TAVOSetupMachine::makeSettingPJLCommand(TAVOSetupMachine::settingInfoToArray(s)).value_or("");
  s = network(3, 4);
  s.userSettings.networkKey = std::string(40, 'k');
  body += TAVOSetupMachine::makeSettingPJLCommand(TAVOSetupMachine::settingInfoToArray(s)).value_or("");
  s = network(2, 2);
  s.userSettings.setWEPKey("abcde");
  body += TAVOSetupMachine::makeSettingPJLCommand(TAVOSetupMachine::settingInfoToArray(s)).value_or("");
  std::string masked = TAVOMaskedSettingBody(body);
  for (const char* line :
       {"@PJL DEFAULT OBJVTNET=\"459378:********\"", "@PJL DEFAULT OBJVTNET=\"458890.0:********\"",
        "@PJL DEFAULT OBJVTNET=\"458890.1:********\"",
        "@PJL DEFAULT OBJVTNET=\"458889.1:********\"",
        "@PJL DEFAULT OBJVTNET=\"459377:61-6c-69-63-65\""}) {
    EXPECT_NE(masked.find(line), std::string::npos) << line;
  }
  // Looks for the hexadecimal beginnings or whole forms of the keys, since that is how they stand
  // in the body; the typed text would not be found there even without masking.
  for (const char* secret : {"68-75-6e", "6b-6b", "61-62-63-64-65"})
    EXPECT_EQ(masked.find(secret), std::string::npos) << secret;
  // Masking must replace values only and keep each line, so the number of line ends has to agree.
  EXPECT_EQ(std::count(masked.begin(), masked.end(), '\n'),
            std::count(body.begin(), body.end(), '\n'));
}

TEST(SettingCommandTest, AValueThatWouldEndItsObjectOrAddALineIsNeverWritten) {
  // A hexadecimal WEP key goes to the machine as typed, and the MAC address as the machine gave
  // it: neither may end its quoted value, add a PJL line or end the job.
  struct Case {
    const char* name;
    std::string wepKey, macAddress;
  } cases[] = {
      {"CR LF in the key", "0123456789\r\n@PJL DEFAULT OBJVTNET=\"458865:12", "00-80-92-AA-BB-CC"},
      {"a quote in the key", "01234\"6789", "00-80-92-AA-BB-CC"},
      {"LF in the key", "01234\n6789", "00-80-92-AA-BB-CC"},
      {"ESC in the key", "01234\x1b%-12345X", "00-80-92-AA-BB-CC"},
      {"CR LF in the MAC address", "0123456789", "00-80-92\r\n@PJL RESET"},
      {"a quote in the MAC address", "0123456789", "00-80\"-92-AA-BB-CC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TAVOSettingInfo s = network(1, 2);
    // The key, its size and its type are set directly because setWEPKey classifies by length, and
    // some of these keys do not have the length of a hexadecimal key. With another type the key
    // would be encoded into digits and the special characters would never reach the line.
    s.userSettings.networkKey = c.wepKey;
    s.userSettings.wepKeySize = 1;
    s.userSettings.wepKeyType = 1;  // hexadecimal: the key's own characters are sent
    s.deviceInfo.macAddress = c.macAddress;
    // In the first four cases the key causes the refusal, in the last two the MAC address, whose
    // key is a plain ten digits. Either way no body at all comes back.
    EXPECT_EQ(TAVOSetupMachine::makeSettingPJLCommand(TAVOSetupMachine::settingInfoToArray(s)),
              std::nullopt);
  }
  EXPECT_EQ(TAVOWriteObjectLine("458877", "a\"b"), std::nullopt);
  // The object number is checked as well as the value.
  EXPECT_EQ(TAVOWriteObjectLine("458877\r\n", "1"), std::nullopt);
  EXPECT_EQ(TAVOWriteObjectLine("458889.1", "01-23-45-67-89"),
            "@PJL DEFAULT OBJVTNET=\"458889.1:01-23-45-67-89\"\r\n");
}

}  // namespace
}  // namespace vt
