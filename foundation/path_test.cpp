/*
 * Pins down the edge cases of the path functions: the root, empty input, doubled and trailing
 * slashes, and ".." with nothing before it.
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
  // The input is printed on failure, as the loop gives all cases the same line.
  for (const auto& c : cases) EXPECT_EQ(pathNormalise(c.in), c.out) << c.in;
}

TEST(Path, ComponentOperations) {
  EXPECT_EQ(pathAppendComponent("/a/", "/b"), "/a/b");
  EXPECT_EQ(pathAppendComponent("", "b"), "b");
  EXPECT_EQ(pathDeletingLastComponent("/a/b/"), "/a");
  EXPECT_EQ(pathDeletingLastComponent("/a"), "/");
  EXPECT_EQ(pathDeletingLastComponent("a"), "");
  // Two rounds: "/a/b/c/d" gives "/a/b/c", then "/a/b".
  EXPECT_EQ(pathDeletingLastComponents("/a/b/c/d", 2), "/a/b");
  EXPECT_EQ(pathLastComponent("/a/Setup.app"), "Setup.app");
  EXPECT_EQ(pathLastComponent("/a/b/"), "b");
  EXPECT_EQ(pathSplit("/a/"), (std::vector<std::string>{"", "a", ""}));
}

}  // namespace
}  // namespace vt
