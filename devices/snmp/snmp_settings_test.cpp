/*
 * Checks the loading of the community setting at two levels: the fallback rules, against property
 * lists written to a temporary folder, and the content of the real resource file.
 */
#include "devices/snmp/snmp_settings.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

TEST(SNMPSettings, CommunitySettingComesFromThePropertyListWithDefaults) {
  struct Case {
    const char* what;
    const char* plist;  // nullptr: no file
    const char* defaultCommunity;
    const char* orvoCommunity;
  };
  const char* header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
  // The one-key case shows that each key falls back separately: a given "beta" stands while the
  // absent default still becomes "rerariza".
  const Case cases[] = {
      {"no file", nullptr, "rerariza", "dururod"},
      {"both keys",
       "<key>DefaultCommunity</key><string>alpha</string><key>OrvoCommunity</key><string>beta</"
       "string>",
       "alpha", "beta"},
      {"one key", "<key>OrvoCommunity</key><string>beta</string>", "rerariza", "beta"},
      {"values that are not texts", "<key>DefaultCommunity</key><integer>7</integer>", "rerariza",
       "dururod"},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps an earlier case's file from being read by a later one.
    TestFolder folder;
    std::string path = folder.path("SNMPCommunity.plist");
    if (c.plist) {
      ASSERT_TRUE(writeFileAtomically(path, std::string(header) + c.plist + "</dict></plist>\n"));
    }
    VTSNMPCommunitySetting setting = VTSNMPReadCommunitySetting(path);
    EXPECT_EQ(setting.defaultCommunity, c.defaultCommunity) << c.what;
    EXPECT_EQ(setting.orvoCommunity, c.orvoCommunity) << c.what;
  }
}

// Goes to readPlistDict directly, because VTSNMPReadCommunitySetting falls back to these same two
// texts and would hide a missing key.
TEST(SNMPSettings, ShippedResourceHoldsTheTwoCommunities) {
  Dict plist = readPlistDict(VT_SNMP_COMMUNITY_RESOURCE);
  EXPECT_EQ(plist.text("DefaultCommunity"), "rerariza");
  EXPECT_EQ(plist.text("OrvoCommunity"), "dururod");
}

}  // namespace
}  // namespace vt
