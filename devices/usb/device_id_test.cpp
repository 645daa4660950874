/*
 * Checks the device-ID readers, the controller's field dictionary and percent encoding with fixed
 * inputs, without a device. Most tests run a table of cases and print the failing input; the reply
 * tests build raw bytes with reply(), whose declared length is chosen independently of the text,
 * so that the two can disagree.
 */
#include "devices/usb/device_id.h"

#include <gtest/gtest.h>

#include <vector>

#include "devices/usb/percent_encoding.h"
#include "devices/usb/usb_controller.h"

namespace vt {
namespace {

// Puts the declared length in front, high byte first. It is not checked against text, and a
// truthful value would be text.size() + 2.
std::vector<std::uint8_t> reply(std::uint16_t declared, const std::string& text) {
  std::string bytes{static_cast<char>(declared >> 8), static_cast<char>(declared & 0xFF)};
  bytes += text;
  return {bytes.begin(), bytes.end()};
}

TEST(DeviceID, ValueLookupWithAliasesAndCase) {
  struct Case {
    const char* deviceID;
    const char* key;
    const char* alias;
    std::optional<std::string> expected;
  } cases[] = {
      {"MFG:Acme;MDL:XJ 100;SN:0A1B;", "MDL:", "MODEL:", "XJ 100"},
      {"MFG:Acme;MODEL:XJ 200;", "MDL:", "MODEL:", "XJ 200"},
      {"MODEL:XJ 200;MDL:XJ 100;", "MDL:", "MODEL:", "XJ 100"},  // the key wins over the alias
      {"mfg:acme;mdl:xj 100;", "MDL:", "MODEL:", "xj 100"},
      {"MFG:   Acme  ;", "MFG:", "MANUFACTURER:", "Acme  "},  // leading spaces only
      {"MFG:Acme", "MFG:", "MANUFACTURER:", "Acme"},          // ends with the text
      {"MFG:;MDL:X;", "MFG:", "MANUFACTURER:", ""},
      {"CMD:PJL;DES:SN:77;SN:0A1B;", "SERN:", "SN:", "77"},  // the first occurrence anywhere
      {"MFG:Acme;", "MDL:", "MODEL:", std::nullopt},
      {"", "MDL:", "MODEL:", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VTUSBCopyDeviceIDValue(c.deviceID, c.key, c.alias), c.expected) << c.deviceID;
  }
}

TEST(DeviceID, TextByDeclaredLengthStaysInsideTheReply) {
  // 12 includes the two length bytes, so 10 characters remain and the cut falls right after
  // "MDL:".
  auto r = reply(12, "MFG:A;MDL:B;tail");
  EXPECT_EQ(deviceIDTextByDeclaredLength(r.data(), r.size()), "MFG:A;MDL:");
  r = reply(200, "MFG:A;");  // declares more than arrived
  EXPECT_EQ(deviceIDTextByDeclaredLength(r.data(), r.size()), "MFG:A;");
  // Lengths that do not even cover the length bytes give none rather than an empty text.
  for (std::uint16_t declared : {0, 1}) {
    r = reply(declared, "MFG:A;");
    EXPECT_EQ(deviceIDTextByDeclaredLength(r.data(), r.size()), std::nullopt) << declared;
  }
  // 8 leaves 6 bytes, "MFG:" and the two bytes FF FE, which never occur in UTF-8.
  r = reply(8, "MFG:\xff\xfe;");
  EXPECT_EQ(deviceIDTextByDeclaredLength(r.data(), r.size()), std::nullopt);
  // With one byte received, the length itself is incomplete.
  EXPECT_EQ(deviceIDTextByDeclaredLength(r.data(), 1), std::nullopt);
  EXPECT_EQ(deviceIDDeclaredLength(r.data(), 1), std::nullopt);
}

TEST(DeviceID, TextByLowLengthByteAndAfterLength) {
  auto r = reply(0x0108, "MFG:A;MDL:B;");  // the low byte says 8
  EXPECT_EQ(deviceIDTextByLowLengthByte(r.data(), r.size()), "MFG:A;");
  // 255 is more than the 8 bytes received, so the end of the reply decides.
  r = reply(0x00FF, "MFG:A;");
  EXPECT_EQ(deviceIDTextByLowLengthByte(r.data(), r.size()), "MFG:A;");
  EXPECT_EQ(deviceIDTextByLowLengthByte(r.data(), 1), "");
  // The size 13 is passed because a plain C string would end at the embedded zero. The declared 3
  // would allow one character; getting all six shows that this reader ignores it.
  r = reply(3, std::string("MFG:A;\0MDL:B;", 13));
  EXPECT_EQ(deviceIDTextAfterLength(r.data(), r.size()), "MFG:A;");
  EXPECT_EQ(deviceIDTextAfterLength(r.data(), 1), "");
}

// The values of 256 and 257 characters sit on both sides of the limit. The one of 300 has no
// terminator, so the limit also holds when the value runs to the end of the text.
TEST(DeviceID, WatchFieldsAreCaseSensitiveAndBounded) {
  struct Case {
    std::string text;
    std::optional<std::string> expected;
  } cases[] = {
      {"MFG:Acme;MDL:XJ 100;", "XJ 100"},
      {"MFG:Acme;MDL:XJ\"100;", "XJ"},
      {"MFG:Acme;MDL:XJ 100", "XJ 100"},
      {"mfg:acme;mdl:xj;", std::nullopt},
      {"MODEL:XJ;", std::nullopt},
      {"MDL:" + std::string(256, 'x') + ";", std::string(256, 'x')},
      {"MDL:" + std::string(257, 'x') + ";", std::nullopt},
      {"MDL:" + std::string(300, 'x'), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(deviceIDField(c.text, "MDL:"), c.expected) << c.text;
}

TEST(DeviceID, DictionaryOfFields) {
  // One text covers several rules: the later MFG replaces the earlier one, "XJ:100" keeps only the
  // part before its second ":", and "junk" has no ":" and so makes no entry.
  Dict d = VTUSBController::dictionaryWithString("MFG:Acme;CMD:PJL,PCL;MDL:XJ:100;junk;MFG:Other;",
                                                 ";", ":");
  EXPECT_EQ(d.text("MFG"), "Other");
  EXPECT_EQ(d.text("MDL"), "XJ");
  EXPECT_EQ(VTUSBController::requestDeviceCMD(d), (std::vector<std::string>{"PJL", "PCL"}));
  EXPECT_FALSE(d.contains("junk"));
  // Without any fields there is no name, as opposed to an empty one.
  EXPECT_EQ(VTUSBController::requestDeviceName(Dict{}), std::nullopt);
}

// Reserved characters such as "/" and "?" pass unchanged, while "%" itself becomes %25. Escaping
// goes byte by byte, so one two-byte UTF-8 character turns into two escapes.
TEST(PercentEncoding, EncodesWhatURIsCannotCarry) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"XJ 100", "XJ%20100"},
      {"A~B", "A%7EB"},
      {"XJ/100", "XJ/100"},
      {"!$&'()*+,-./:;=?@_", "!$&'()*+,-./:;=?@_"},
      {"50%#[]\"<>", "50%25%23%5B%5D%22%3C%3E"},
      {"\xc3\xa9", "%C3%A9"},
  };
  for (const auto& c : cases) EXPECT_EQ(VTURLPercentEncode(c.text), c.expected) << c.text;
}

TEST(PercentEncoding, DecodesOnlyWellFormedText) {
  // Lower-case hex digits are accepted as well.
  EXPECT_EQ(percentDecode("XJ%20100%7e"), "XJ 100~");
  EXPECT_EQ(percentDecode("%C3%A9"), "\xc3\xa9");
  // The first four are broken escapes: cut short or with a digit that is not hex. "%FF" is
  // complete, but the byte it stands for cannot occur in UTF-8.
  for (const char* bad : {"%", "%2", "%G0", "abc%2", "%FF"}) {
    EXPECT_EQ(percentDecode(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace vt
