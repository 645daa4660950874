/*
 * Compares the programs and arguments that a fake system recorded with the paths handed in, and
 * checks folder creation on a real temporary folder.
 */
#include "assistant/install/command_util.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

using SystemRun = platform::FakeSystem::Run;

TEST(CommandUtil, ProgramsRunWithTheirPathsUnchanged) {
  platform::FakeSystem system;
  // Spaces, quotes and a semicolon would be split or acted on by a shell; each path must arrive as
  // a single argument.
  const std::string image = "/media/user/Firm Tool \"v2\"; rm -rf ~.dmg";
  const std::string folder = "/tmp/mount 'here'";
  CommandUtil::launchPKG("/media/disc/Drivers/a b\"c.deb");
  CommandUtil::mountDMG(image, folder);
  CommandUtil::unmountDMG(folder + "/Firm Tool");
  EXPECT_EQ(system.runs(),
            (std::vector<SystemRun>{
                {"pkexec", {"apt-get", "install", "-y", "/media/disc/Drivers/a b\"c.deb"}},
                {"mount", {image, folder}},
                {"unmount", {folder + "/Firm Tool"}}}));
}

TEST(CommandUtil, MakeDirCreatesParents) {
  TestFolder dir;
  EXPECT_TRUE(CommandUtil::makeDir(dir.path("a b/c\"d/e")));
  EXPECT_TRUE(isDirectory(dir.path("a b/c\"d/e")));
  // A plain file in the place of a parent folder makes the creation fail.
  ASSERT_TRUE(writeFileAtomically(dir.path("file"), "x"));
  EXPECT_FALSE(CommandUtil::makeDir(dir.path("file/sub")));
}

}  // namespace
}  // namespace vt
