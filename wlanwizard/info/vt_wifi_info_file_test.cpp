/*
 * Runs both moves over the combinations of a present or missing settings file and ".tmp" file,
 * comparing the result and the contents of both paths with a table. A last test covers the empty
 * path.
 */
#include "wlanwizard/info/vt_wifi_info_file.h"

#include <gtest/gtest.h>

#include "foundation/files.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

TEST(WiFiInfoFile, MovesNeverReplaceAFile) {
  struct Case {
    std::optional<std::string> file, tmp;  // content before; none: no file
    // True brings ".tmp" back to the real path, false sets the real file aside.
    bool accept;
    bool moved;
    // The contents differ, "mac" and "old", so a replaced file would show. With both present,
    // either move must answer false and leave both as they were.
    std::optional<std::string> fileAfter, tmpAfter;
  } cases[] = {
      {"mac", "old", true, false, "mac", "old"},
      {"mac", "old", false, false, "mac", "old"},
      {std::nullopt, "old", true, true, "old", std::nullopt},
      {"mac", std::nullopt, false, true, std::nullopt, "mac"},
      {"mac", std::nullopt, true, false, "mac", std::nullopt},
      {std::nullopt, "old", false, false, std::nullopt, "old"},
      {std::nullopt, std::nullopt, true, false, std::nullopt, std::nullopt},
      {std::nullopt, std::nullopt, false, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // A folder for each case keeps one row's files out of the next.
    TestFolder folder;
    auto file = VTWiFiInfoFile::initWithWiFiInfoPath(folder.path("info.xml"));
    ASSERT_TRUE(file);
    ASSERT_EQ(file->tmpWiFiInfoPath(), folder.path("info.xml.tmp"));
    if (c.file) {
      ASSERT_TRUE(writeFileAtomically(file->wifiInfoPath(), *c.file));
    }
    if (c.tmp) {
      ASSERT_TRUE(writeFileAtomically(file->tmpWiFiInfoPath(), *c.tmp));
    }
    bool moved = c.accept ? file->moveTmpToWiFiInfo() : file->moveWiFiInfoToTmp();
    EXPECT_EQ(moved, c.moved);
    // Both paths are read after a refusal too, since a false answer must also mean that nothing
    // changed.
    EXPECT_EQ(readFile(file->wifiInfoPath()), c.fileAfter);
    EXPECT_EQ(readFile(file->tmpWiFiInfoPath()), c.tmpAfter);
  }
}

TEST(WiFiInfoFile, NoFileWithoutAPath) {
  EXPECT_FALSE(VTWiFiInfoFile::initWithWiFiInfoPath(""));
}

}  // namespace
}  // namespace vt
