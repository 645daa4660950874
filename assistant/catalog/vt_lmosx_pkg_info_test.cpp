/*
 * Checks the file's path and its folder's permissions, the refusal of vendor names that would
 * leave the caches folder, and the two options. A fake system supplies the machine's root and the
 * locale, so folders are made below the test medium and not on the real machine.
 */
#include "assistant/catalog/vt_lmosx_pkg_info.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/catalog/vt_lmosx_cd.h"
#include "foundation/files.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

// The mask keeps the sticky bit along with the permission bits. A path that cannot be examined
// gives 0, which matches none of the expected modes.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(InstallPackageInfo, FileInAStickyFolderNamedAfterTheVendor) {
  platform::FakeSystem system;
  TestMedium medium;
  system.root = medium.path("machine");
  ASSERT_TRUE(medium.writeCommonInfo(Dict{{"VenderName", "Acme Print"}}));

  std::string file = VTLMOSXPkgInfo::installPKGInfoURL(VTLMOSXCD::getVenderName());
  // The vendor's name arrives from the catalog without its space; only the file name is then put
  // in lower case.
  EXPECT_EQ(file, system.root + "/var/cache/AcmePrint/com.acmeprint.installpkginfo.plist");
  EXPECT_EQ(modeOf(system.root + "/var/cache/AcmePrint"), 01777u);

  // A folder that exists already keeps its permissions.
  ASSERT_TRUE(makeDirectories(system.root + "/var/cache/Other", 0755));
  VTLMOSXPkgInfo::installPKGInfoURL("Other");
  EXPECT_EQ(modeOf(system.root + "/var/cache/Other"), 0755u);
}

TEST(InstallPackageInfo, VendorNamesThatLeaveTheCachesFolderGiveNoFile) {
  platform::FakeSystem system;
  TestMedium medium;
  system.root = medium.path("machine");
  ASSERT_TRUE(makeDirectories(system.root + "/var/cache"));
  for (const char* vendor : {"..", ".", "../../tmp", "Acme/Print"}) {
    EXPECT_EQ(VTLMOSXPkgInfo::installPKGInfoURL(vendor), "") << vendor;
  }
  // "Acme/Print" must not leave even its first part behind as a folder.
  EXPECT_FALSE(fileExists(system.root + "/var/cache/Acme"));
  EXPECT_FALSE(fileExists(system.root + "/tmp"));
}

TEST(InstallPackageInfo, OptionsFromTheCatalogAndTheRegion) {
  platform::FakeSystem system;
  TestMedium medium;
  ASSERT_TRUE(medium.writeCommonInfo(TestMedium::commonInfo()));
  // The font needs both the catalog flag and the language: "en" with the flag set gives false, and
  // so does "ja" without it. The utility follows its flag alone.
  struct Case {
    const char* language;
    bool montageFont;
    bool labelUtility;
    bool expectedMontageFont;
  } cases[] = {
      {"ja", true, false, true}, {"ko", true, true, true},   {"zh", true, false, true},
      {"en", true, true, false}, {"fr", true, false, false}, {"ja", false, true, false},
  };
  for (const auto& c : cases) {
    system.currentLocale = {c.language, ""};
    ASSERT_TRUE(medium.writeCDInfo(Dict{{"InstallPKG", Dict{{"PKG_MontageFont", c.montageFont},
                                                            {"PKG_LXUtility", c.labelUtility}}}}));
    EXPECT_EQ(VTLMOSXPkgInfo::getPakageInfo(),
              (Dict{{"PKG_MontageFont", c.expectedMontageFont}, {"PKG_LXUtility", c.labelUtility}}))
        << c.language;
  }
}

}  // namespace
}  // namespace vt
