/*
 * Checks how a common-information dictionary turns into package path, wizard path and OS range. A
 * fake system supplies the version and a test medium the main bundle, so expected paths are built
 * from the medium. Two tests pass dictionaries straight to the constructor; the last goes through
 * the file.
 */
#include "assistant/catalog/vt_installer_info.h"

#include <gtest/gtest.h>

#include "assistant/catalog/testing/test_medium.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

const Dict kUnbounded{{"Major", "0"}, {"Minor", "0"}, {"BugFix", "0"}};

// A general "PkgName" beats the version entry "112" for 11.2, but one that is not text gives way
// to the version entry, as the row with 3 shows.
TEST(InstallerInfo, PackageForTheRunningOSVersion) {
  platform::FakeSystem system;
  TestMedium medium;
  // The "224" entry is a number so that 22.04, which looks up that key, finds something that is
  // not text.
  const Dict perVersion{
      {"PkgLocation", "Drivers"}, {"1015", "Driver1015.pkg"}, {"120", "driver-12.deb"}, {"224", 9}};
  struct Case {
    const char* version;
    Dict pkgInfo;
    const char* expected;  // relative to the media folder; nullptr: no package
  } cases[] = {
      {"10.15.7", perVersion, "Drivers/Driver1015.pkg"},
      {"10.15", perVersion, "Drivers/Driver1015.pkg"},
      {"11.2", perVersion, nullptr},
      {"12", perVersion, "Drivers/driver-12.deb"},
      {"22.04", perVersion, nullptr},  // an entry that is not text
      {"", perVersion, nullptr},       // the version cannot be read
      {"11.2", Dict{{"PkgName", "All.pkg"}, {"PkgLocation", "Drivers"}, {"112", "Other.pkg"}},
       "Drivers/All.pkg"},
      {"10.15", Dict{{"PkgName", 3}, {"PkgLocation", "Drivers"}, {"1015", "Driver1015.pkg"}},
       "Drivers/Driver1015.pkg"},
      {"10.15", Dict{{"PkgName", "All.pkg"}}, nullptr},
      {"10.15", Dict{{"PkgName", "All.pkg"}, {"PkgLocation", true}}, nullptr},
      {"10.15", Dict{{"PkgName", ""}, {"PkgLocation", "Drivers"}}, nullptr},
      {"10.15", Dict{{"PkgName", "All.pkg"}, {"PkgLocation", ""}}, "All.pkg"},
      // A folder or a file name that leads off the medium gives no package.
      {"10.15", Dict{{"PkgName", "passwd"}, {"PkgLocation", "../../../../../etc"}}, nullptr},
      {"10.15", Dict{{"PkgName", "../../../../../etc/passwd"}, {"PkgLocation", "Drivers"}}, nullptr},
  };
  for (const auto& c : cases) {
    // Set before the object is built, because the constructor picks the package.
    system.version = c.version;
    VTInstallerInfo info(Dict{{"PkgInfo", c.pkgInfo}});
    if (c.expected) {
      EXPECT_EQ(info.pkgURL(), medium.path(c.expected)) << c.version;
    } else {
      EXPECT_EQ(info.pkgURL(), std::nullopt) << c.version;
    }
  }
}

TEST(InstallerInfo, WizardAndSupportedRange) {
  platform::FakeSystem system;
  TestMedium medium;
  // Mixed numbers and texts, and even "x", show that the range dictionaries come through
  // unconverted.
  const Dict min{{"Major", 10}, {"Minor", "11"}, {"BugFix", 0}};
  const Dict max{{"Major", "10"}, {"Minor", "15"}, {"BugFix", "x"}};
  VTInstallerInfo info(
      Dict{{"Skyloom", "Utilities/Skyloom"}, {"SystemMin", min}, {"SystemMax", max}});
  EXPECT_EQ(info.SkyloomURL(), medium.path("Utilities/Skyloom"));
  EXPECT_EQ(info.supportSystemMin(), min);
  EXPECT_EQ(info.supportSystemMax(), max);

  // A path off the medium resolves to empty text, not to the media folder that a missing entry
  // gives.
  VTInstallerInfo offTheMedium(Dict{{"Skyloom", "../../../../../../tmp"}});
  EXPECT_EQ(offTheMedium.SkyloomURL(), "") << "a wizard off the medium is none";

  // Values of the wrong type act like missing ones: the relative path is then empty and resolves
  // to the media folder.
  VTInstallerInfo wronglyTyped(
      Dict{{"Skyloom", 1}, {"SystemMin", "10.11"}, {"SystemMax", Array{10}}});
  EXPECT_EQ(wronglyTyped.SkyloomURL(), medium.root());
  EXPECT_EQ(wronglyTyped.supportSystemMin(), kUnbounded);
  EXPECT_EQ(wronglyTyped.supportSystemMax(), kUnbounded);
}

TEST(InstallerInfo, ReadsTheCommonInformationFile) {
  platform::FakeSystem system;
  system.version = "12";
  TestMedium medium;
  VTInstallerInfo missing;
  EXPECT_EQ(missing.pkgURL(), std::nullopt);
  EXPECT_EQ(missing.SkyloomURL(), medium.root());
  EXPECT_EQ(missing.supportSystemMin(), kUnbounded);
  EXPECT_EQ(missing.supportSystemMax(), kUnbounded);

  ASSERT_TRUE(
      medium.writeCommonInfo(Dict{{"PkgInfo", Dict{{"PkgLocation", "Drivers"}, {"120", "d.deb"}}},
                                  {"SystemMax", Dict{{"Major", 13}}}}));
  // A new object is needed to see the file. Its range has only "Major", as no defaults are filled
  // into a dictionary that exists.
  VTInstallerInfo info;
  EXPECT_EQ(info.pkgURL(), medium.path("Drivers/d.deb"));
  EXPECT_EQ(info.supportSystemMax(), (Dict{{"Major", 13}}));
}

}  // namespace
}  // namespace vt
