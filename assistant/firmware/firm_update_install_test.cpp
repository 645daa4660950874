/*
 * Checks the address-to-path rule on a fake system, the entry choice in a real temporary folder,
 * and the whole mount, install and unmount sequence on a system that records the programs run. The
 * last test compares the recorded programs and their arguments, so it covers the order of the
 * steps as well as the result.
 */
#include "assistant/firmware/firm_update_install.h"
#include "assistant/firmware/testing/mounting_system.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/path.h"
#include "foundation/test_folder.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

TEST(FirmUpdateInstall, DownloadNames) {
  platform::FakeSystem system;
  // The fake's Downloads folder lies below this root, hence the "/r/home/Downloads" in the
  // expected paths.
  system.root = "/r";
  struct Case {
    const char* url;
    std::optional<std::string> path;
  } cases[] = {
      {"https://h.example/tool/FWUpdate.dmg", "/r/home/Downloads/FWUpdate.dmg"},
      {"https://h.example/tool/FWUpdate.dmg?session=1#top", "/r/home/Downloads/FWUpdate.dmg"},
      {"https://h.example/tool/FW%20Update.dmg", "/r/home/Downloads/FW Update.dmg"},
      {"https://h.example/tool/", "/r/home/Downloads/tool"},
      {"https://h.example/tool/..%2F..%2F.bashrc", std::nullopt},
      {"https://h.example/tool/..", std::nullopt},
      {"https://h.example/%2E%2E", std::nullopt},
      {"https://h.example/", std::nullopt},
      {"https://h.example", std::nullopt},
  };
  // The refused addresses are those whose decoded last component is empty, a dot name or holds a
  // slash; a trailing slash alone is dropped, so "/tool/" still gives "tool".
  for (const auto& c : cases)
    EXPECT_EQ(FirmUpdateInstall::downloadPathForURL(c.url), c.path) << c.url;
}

// One folder is taken through its stages: missing, holding only a hidden file, then holding a
// visible one. The first two both give an empty path.
TEST(FirmUpdateInstall, FilePathTakesTheFirstVisibleEntry) {
  TestFolder dir;
  EXPECT_EQ(FirmUpdateInstall::filePath(dir.path("missing")), "");
  ASSERT_TRUE(writeFileAtomically(dir.path(".hidden"), ""));
  EXPECT_EQ(FirmUpdateInstall::filePath(dir.root()), "");
  ASSERT_TRUE(writeFileAtomically(dir.path("tool.deb"), ""));
  EXPECT_EQ(FirmUpdateInstall::filePath(dir.root()), dir.path("tool.deb"));
}

TEST(FirmUpdateInstall, MountInstallUnmount) {
  struct Case {
    const char* name;
    std::string volume;
    std::vector<std::string> entries;
    bool installed;
    std::vector<std::string> programs;
  } cases[] = {
      {"a volume with a package",
       "FWUpdate",
       {".background", "FWUpdateTool.deb"},
       true,
       {"mount", "pkexec", "unmount"}},
      {"a volume without package", "FWUpdate", {".background"}, false, {"mount", "unmount"}},
      {"no volume", "", {}, false, {"mount"}},
  };
  // A fresh system for each case keeps the recorded runs apart.
  for (const auto& c : cases) {
    MountingSystem system;
    system.volume = c.volume;
    system.entries = c.entries;
    EXPECT_EQ(FirmUpdateInstall::openPackage("/home/u/Downloads/FWUpdate.dmg"), c.installed)
        << c.name;
    std::vector<std::string> programs;
    for (const auto& run : system.runs()) programs.push_back(run.program);
    // Comparing the whole list also proves what did not run: no installer without a package, and
    // no unmount without a volume.
    EXPECT_EQ(programs, c.programs) << c.name;

    // The image is mounted below a "DmgInfo" folder private to the run, gone afterwards.
    EXPECT_EQ(pathLastComponent(system.mountedAt), "DmgInfo") << c.name;
    // The parent folder must be the run's own, not the shared temporary folder, and its mode 0700
    // lets only the owner in.
    EXPECT_NE(system.mountedAt, "/tmp/DmgInfo") << c.name;
    EXPECT_EQ(system.mountParentMode, 0700u) << c.name;
    EXPECT_FALSE(fileExists(system.mountedAt)) << c.name;
    auto runs = system.runs();
    // Each case begins with a mount, so the first run can be read even where no volume came.
    EXPECT_EQ(runs[0].arguments,
              (std::vector<std::string>{"/home/u/Downloads/FWUpdate.dmg", system.mountedAt}));
    // Only this case has three runs; without a package the second run is the unmount.
    if (c.installed) {
      std::string volume = system.mountedAt + "/FWUpdate";
      EXPECT_EQ(runs[1].arguments.back(), volume + "/FWUpdateTool.deb");
      EXPECT_EQ(runs[2].arguments, std::vector<std::string>{volume});
    }
  }
}

}  // namespace
}  // namespace vt
