/*
 * Checks where the agreement file lies, how the choice survives a write and a read, and what
 * happens with bad content, a link in the file's place or an unusable vendor name. Each test works
 * under a temporary root, so the paths resolve there and not in the real user's home.
 */
#include "assistant/logging/log_agreement.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/files.h"
#include "foundation/plist.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

class LogAgreementTest : public ::testing::Test {
 protected:
  // The root must be set before a test asks for a path, because the data folder is derived from
  // it.
  LogAgreementTest() { system_.root = folder_.root(); }
  std::string dataFolder() const { return folder_.root() + "/home/.local/share"; }

  TestFolder folder_;
  platform::FakeSystem system_;
};

TEST_F(LogAgreementTest, FileLiesInTheVendorFolderWhichIsCreated) {
  std::string path = VTLogAgreement::instLogAgreementlPlistURL("AcmePrint");
  // The folder keeps the vendor's capitals while the file name is in lower case: AcmePrint gives
  // com.AcmePrint.application, then com.acmeprint.application.log_Agreement.plist.
  EXPECT_EQ(path, dataFolder() +
                      "/com.AcmePrint.application/com.acmeprint.application.log_Agreement.plist");
  EXPECT_TRUE(isDirectory(dataFolder() + "/com.AcmePrint.application"));
  EXPECT_FALSE(fileExists(path));
}

TEST_F(LogAgreementTest, StoresTheChoiceAsTheOnlyEntryAndReadsItBack) {
  EXPECT_FALSE(VTLogAgreement::logAgrement("AcmePrint", "LumoraMac"));  // no file yet

  ASSERT_TRUE(VTLogAgreement::writeLogAgreement("AcmePrint", true));
  std::string path = VTLogAgreement::instLogAgreementlPlistURL("AcmePrint");
  EXPECT_EQ(readPlistDict(path), (Dict{{"LumoraMac", true}}));
  EXPECT_TRUE(VTLogAgreement::logAgrement("AcmePrint", "LumoraMac"));
  // The file exists now, but a key it does not hold still reads as false.
  EXPECT_FALSE(VTLogAgreement::logAgrement("AcmePrint", "OtherKey"));

  // Switching recording off is remembered for the next run.
  ASSERT_TRUE(VTLogAgreement::writeLogAgreement("AcmePrint", false));
  EXPECT_EQ(readPlistDict(path), (Dict{{"LumoraMac", false}}));
  EXPECT_FALSE(VTLogAgreement::logAgrement("AcmePrint", "LumoraMac"));
}

TEST_F(LogAgreementTest, UnreadableFileMeansNoAgreement) {
  std::string path = VTLogAgreement::instLogAgreementlPlistURL("AcmePrint");
  ASSERT_TRUE(writeFileAtomically(path, "not a property list"));
  EXPECT_FALSE(VTLogAgreement::logAgrement("AcmePrint", "LumoraMac"));
}

TEST_F(LogAgreementTest, WriteReplacesTheFileInsteadOfFollowingALinkPlantedThere) {
  std::string path = VTLogAgreement::instLogAgreementlPlistURL("AcmePrint");
  std::string elsewhere = folder_.path("elsewhere");
  ASSERT_TRUE(writeFileAtomically(elsewhere, "untouched"));
  // The link can be made because asking for the path above has already created its folder.
  ASSERT_EQ(symlink(elsewhere.c_str(), path.c_str()), 0);

  ASSERT_TRUE(VTLogAgreement::writeLogAgreement("AcmePrint", true));
  // A write through the link would have changed this text.
  EXPECT_EQ(readFile(elsewhere), "untouched");
  EXPECT_TRUE(VTLogAgreement::logAgrement("AcmePrint", "LumoraMac"));
}

TEST_F(LogAgreementTest, VendorNameThatWouldLeaveTheDataFolderGivesNoFile) {
  for (const char* vendor : {"../../evil", "a/b"}) {
    SCOPED_TRACE(vendor);
    EXPECT_EQ(VTLogAgreement::instLogAgreementlPlistURL(vendor), "");
    EXPECT_FALSE(VTLogAgreement::writeLogAgreement(vendor, true));
    EXPECT_FALSE(VTLogAgreement::logAgrement(vendor, "LumoraMac"));
  }
  // The name is refused before the step that makes directories, so even the data folder is absent.
  EXPECT_FALSE(isDirectory(dataFolder()));  // nothing was created anywhere
}

}  // namespace
}  // namespace vt
