/*
 * Drives PackageLauncher with a test medium and a fake system that records the programs run
 * instead of starting them. The tests compare the recorded runs and the information file on disk,
 * first with a package present, then without one, with a link in the file's place, and with a
 * folder that cannot be created.
 */
#include "assistant/install/package_launcher.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "assistant/catalog/testing/test_medium.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

using SystemRun = platform::FakeSystem::Run;

// A medium of the vendor "Acme Print" whose package lies in a folder with shell characters.
struct PackageMedium {
  PackageMedium() {
    // Puts the machine's root inside the test folder, so /var/cache is created there and not on
    // the real system.
    system.root = medium.path("machine");
    system.currentLocale = {"ja", "JP"};
    Dict common = TestMedium::commonInfo();
    common.set("VenderName", "Acme Print");
    common.set("PkgInfo",
               Dict{{"PkgLocation", "Drivers/it's \"new\" $(x)"}, {"PkgName", "driver 1.0.deb"}});
    medium.writeCommonInfo(common);
    medium.writeCDInfo(
        Dict{{"InstallPKG", Dict{{"PKG_MontageFont", true}, {"PKG_LXUtility", true}}}});
  }
  std::string infoFile() const {
    // The vendor's space is dropped in the folder name, and the file name also uses lower case.
    return system.root + "/var/cache/AcmePrint/com.acmeprint.installpkginfo.plist";
  }

  // Declared before the medium, so the fake system is set up first and outlives it.
  platform::FakeSystem system;
  TestMedium medium;
};

TEST(PackageLauncher, WritesTheInformationFileThenRunsTheInstaller) {
  PackageMedium m;
  std::string package = m.medium.path("Drivers/it's \"new\" $(x)/driver 1.0.deb");
  ASSERT_TRUE(m.medium.writeFile("Drivers/it's \"new\" $(x)/driver 1.0.deb", "package"));

  PackageLauncher launcher{VTInstallerInfo()};
  launcher.launchPackage();
  // The path must arrive as one unchanged argument, with its quotes, spaces and $(x) neither split
  // nor expanded.
  EXPECT_EQ(m.system.runs(),
            (std::vector<SystemRun>{{"pkexec", {"apt-get", "install", "-y", package}}}));
  EXPECT_EQ(readPlistDict(m.infoFile()),
            (Dict{{"PKG_MontageFont", true}, {"PKG_LXUtility", true}}));
}

TEST(PackageLauncher, MissingPackageStillWritesTheInformationFile) {
  PackageMedium m;
  // With en_US in place of ja_JP, PKG_MontageFont is expected as false although the medium sets it
  // to true.
  m.system.currentLocale = {"en", "US"};
  ASSERT_TRUE(makeDirectories(m.system.root + "/var/cache/AcmePrint"));
  // This content is no property list, so reading the options back proves that the file was
  // replaced.
  ASSERT_TRUE(writeFileAtomically(m.infoFile(), "stale"));

  PackageLauncher launcher{VTInstallerInfo()};
  launcher.launchPackage();
  EXPECT_TRUE(m.system.runs().empty());
  EXPECT_EQ(readPlistDict(m.infoFile()),
            (Dict{{"PKG_MontageFont", false}, {"PKG_LXUtility", true}}));

  // A medium that names no package for this OS runs nothing either.
  PackageLauncher noPackage{VTInstallerInfo(Dict{})};
  noPackage.launchPackage();
  EXPECT_TRUE(m.system.runs().empty());
}

TEST(PackageLauncher, InformationFileReplacesALinkInsteadOfFollowingIt) {
  PackageMedium m;
  ASSERT_TRUE(makeDirectories(m.system.root + "/var/cache/AcmePrint"));
  std::string target = m.medium.path("elsewhere.txt");
  ASSERT_TRUE(writeFileAtomically(target, "keep"));
  ASSERT_EQ(symlink(target.c_str(), m.infoFile().c_str()), 0);

  EXPECT_EQ(PackageLauncher::InstallPKGInfoURL(), m.infoFile());
  EXPECT_TRUE(PackageLauncher::copyCDInfo());
  // A write through the link would have changed the target; replacing by rename swaps the link
  // itself.
  EXPECT_EQ(readFile(target), "keep");
  EXPECT_EQ(readPlistDict(m.infoFile()).size(), 2u);
}

TEST(PackageLauncher, UnwritableFolderIsReported) {
  PackageMedium m;
  // The root must exist before a plain file can take the place of its "var" folder. Such a file
  // blocks the folder's creation even for a user whom permissions do not stop.
  ASSERT_TRUE(makeDirectories(m.system.root));
  ASSERT_TRUE(
      writeFileAtomically(m.system.root + "/var", "a file where the caches folder should be"));
  EXPECT_FALSE(PackageLauncher::copyCDInfo());
}

}  // namespace
}  // namespace vt
