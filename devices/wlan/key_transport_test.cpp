/*
 * Checks the key scrambling against a small table worked by hand, then the reading of the setting
 * that supplies the real table. The key tests cover the wrap of the table, the length limits and
 * the refused characters. The setting test reads the shipped property list first, then writes
 * broken ones into a temporary folder to see that the table is refused as a whole.
 */
#include <gtest/gtest.h>

#include "devices/wlan/key_transport.h"
#include "devices/wlan/wlan_assistant_setting.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

// A table whose entries are easy to follow by hand.
constexpr KeyTransportTable kTable{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,
                                   0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10};

TEST(KeyTransport, TextKeysAreTheirBytesXoredWithTheTableRepeatedEvery16) {
  std::optional<Data> short_ = scrambleKeyText("ABC", kTable);
  ASSERT_TRUE(short_);
  EXPECT_EQ(*short_, (Data{'A' ^ 1, 'B' ^ 2, 'C' ^ 3}));

  std::string key(20, 'a');
  std::optional<Data> longer = scrambleKeyText(key, kTable);
  ASSERT_TRUE(longer);
  ASSERT_EQ(longer->size(), 20u);
  // Index 15 meets the last entry, 0x10; index 16 is 16 mod 16 = 0 and meets the first.
  EXPECT_EQ((*longer)[15], 'a' ^ 0x10);
  EXPECT_EQ((*longer)[16], 'a' ^ 0x01);  // the table starts again
  EXPECT_EQ(unscrambleKey(*longer, kTable), Data(key.begin(), key.end()));

  EXPECT_TRUE(scrambleKeyText(std::string(64, 'k'), kTable));
  EXPECT_FALSE(scrambleKeyText(std::string(65, 'k'), kTable));
  // The last two bytes are one accented letter in UTF-8, both above 0x7f.
  EXPECT_FALSE(scrambleKeyText("caf\xc3\xa9", kTable));
  // An empty key is a valid result with no bytes, which differs from none.
  EXPECT_EQ(scrambleKeyText("", kTable), Data{});
}

TEST(KeyTransport, HexKeysBecomeOneBytePerPairHighDigitFirstThenAreXored) {
  struct Case {
    std::string digits;
    std::optional<Data> bytes;
  } cases[] = {
      {"0aFf10", Data{0x0a ^ 1, 0xff ^ 2, 0x10 ^ 3}},
      {"A1b2C3d4E5", Data{0xa1 ^ 1, 0xb2 ^ 2, 0xc3 ^ 3, 0xd4 ^ 4, 0xe5 ^ 5}},
      {"abc", std::nullopt},   // an odd count
      {"0g", std::nullopt},    // not a digit
      {"12 4", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(scrambleHexKey(c.digits, kTable), c.bytes) << c.digits;
  // 26 digits make 26 / 2 = 13 bytes, fewer than the table has entries, so it does not wrap here.
  std::optional<Data> wep128 = scrambleHexKey(std::string(26, '9'), kTable);
  ASSERT_TRUE(wep128);
  EXPECT_EQ(wep128->size(), 13u);
}

TEST(WLANAssistantSetting, TheShippedResourceGivesEveryValueAndABrokenTableGivesNone) {
  WLANAssistantSetting shipped = readWLANAssistantSetting(WLAN_ASSISTANT_RESOURCE);
  EXPECT_EQ(shipped.panelModeKey, "Tq7WmRz4");
  EXPECT_EQ(shipped.pcOnlyModeKey, "Ke2vPn8J");
  EXPECT_EQ(shipped.triggerDummyKey.size(), 4u);
  ASSERT_TRUE(shipped.keyTransportTable);

  TestFolder folder;
  // Each number is valid by itself, so the count alone makes this table fail.
  Array fifteen(15, Value(1));
  writePlistAtomically(folder.path("short.plist"), Value(Dict{{"KeyTransportTable", Value(fifteen)}}));
  Array outOfRange(16, Value(1));
  // 256 is the first value that does not fit a byte. The three good entries before it must not
  // leave a partly filled table behind.
  outOfRange[3] = Value(256);
  writePlistAtomically(folder.path("range.plist"), Value(Dict{{"KeyTransportTable", Value(outOfRange)}}));
  EXPECT_FALSE(readWLANAssistantSetting(folder.path("short.plist")).keyTransportTable);
  EXPECT_FALSE(readWLANAssistantSetting(folder.path("range.plist")).keyTransportTable);
  WLANAssistantSetting missing = readWLANAssistantSetting(folder.path("none.plist"));
  EXPECT_TRUE(missing.panelModeKey.empty());
  EXPECT_FALSE(missing.keyTransportTable);
}

}  // namespace
}  // namespace vt
