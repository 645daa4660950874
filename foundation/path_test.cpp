/*
 * Checks the path functions on fixed tables and single calls, without touching a file. The tables
 * hold the edge cases: a ".." at the root, a ".." with nothing left to cancel, and a sibling
 * folder whose name begins like the allowed one.
 */
#include "foundation/path.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(Path, Normalise) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/Volumes/Media//Drivers/./Pkg", "/Volumes/Media/Drivers/Pkg"},
      {"/a/b/../c/", "/a/c"},
      {"/../a", "/a"},
      {"a/../../b", "../b"},
      {"/", "/"},
      {"", ""},
      {"./", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(pathNormalise(c.in), c.out) << c.in;
}

TEST(Path, ComponentOperations) {
  EXPECT_EQ(pathAppendComponent("/a/", "/b"), "/a/b");
  EXPECT_EQ(pathAppendComponent("", "b"), "b");
  // The trailing "/" is trimmed first; otherwise only it would go and "/a/b" remain.
  EXPECT_EQ(pathDeletingLastComponent("/a/b/"), "/a");
  EXPECT_EQ(pathDeletingLastComponent("/a"), "/");
  EXPECT_EQ(pathDeletingLastComponent("a"), "");
  EXPECT_EQ(pathDeletingLastComponents("/a/b/c/d", 2), "/a/b");
  EXPECT_EQ(pathLastComponent("/a/Setup.app"), "Setup.app");
  EXPECT_EQ(pathLastComponent("/a/b/"), "b");
  EXPECT_EQ(pathSplit("/a/"), (std::vector<std::string>{"", "a", ""}));
}

TEST(Path, AppendingWithinNeverClimbsOut) {
  struct Case {
    const char* folder;
    const char* relative;
    const char* path;
  } cases[] = {
      {"/m/R", "a.png", "/m/R/a.png"},       {"/m/R/", "/a/./b", "/m/R/a/b"},
      {"/m/R", "x/../a", "/m/R/a"},          {"/m/R", "..", ""},
      {"/m/R", "../R2/a", ""},               {"/m/R", "a/../../R/a", "/m/R/a"},
      {"/m/R", "a/../../../etc/passwd", ""}, {"R", "../x", ""},
      {"/", "../etc", "/etc"},               {"", "a/b", "a/b"},
      {"", "a/../..", ""},
  };
  // An empty expected path means refused: "../R2/a" under "/m/R" becomes "/m/R2/a", which shares
  // the text "/m/R" but is another folder.
  for (const Case& c : cases)
    EXPECT_EQ(pathAppendingWithin(c.folder, c.relative), c.path) << c.folder << " " << c.relative;
}

}  // namespace
}  // namespace vt
