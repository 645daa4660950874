/*
 * Runs osVersion on os-release files written into a test folder, and checks locale parsing and the
 * refusal of unusable application identifiers.
 */
#include "platform/linux/linux_system.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/test_folder.h"

namespace vt::platform {
namespace {

TEST(LinuxSystem, OsVersionFromOsRelease) {
  TestFolder dir;
  ASSERT_TRUE(writeFileAtomically(dir.path("os-release"), "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n"));
  EXPECT_EQ(LinuxSystem(dir.path("os-release")).osVersion(), "12");
  // The second file has no quotes around its value, which must read the same way as the quoted
  // one.
  ASSERT_TRUE(writeFileAtomically(dir.path("os-release"), "VERSION_ID=22.04\n"));
  EXPECT_EQ(LinuxSystem(dir.path("os-release")).osVersion(), "22.04");
  // An unreadable file gives an empty version, not a failure.
  EXPECT_EQ(LinuxSystem(dir.path("missing")).osVersion(), "");
}

TEST(LinuxSystem, LocaleNames) {
  struct Case {
    const char* name;
    const char* language;
    const char* country;
  } cases[] = {{"ja_JP.UTF-8", "ja", "JP"}, {"zh_TW@variant", "zh", "TW"}, {"fr", "fr", ""},
               {"C", "en", "US"},           {"POSIX", "en", "US"},        {"C.UTF-8", "en", "US"}};
  // C.UTF-8 matters here: it matches C only if the encoding is cut before the comparison.
  for (const auto& c : cases) {
    Locale l = parseLocaleName(c.name);
    EXPECT_EQ(l.language, c.language) << c.name;
    EXPECT_EQ(l.country, c.country) << c.name;
  }
}

TEST(LinuxSystem, ApplicationIdentifiersNeverFormPaths) {
  LinuxSystem s;
  EXPECT_FALSE(s.isApplicationInstalled(""));
  EXPECT_FALSE(s.isApplicationInstalled("../../../etc/passwd"));
}

}  // namespace
}  // namespace vt::platform
