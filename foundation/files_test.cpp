/*
 * Runs the atomic writer, the folder maker and the readers against real files, each test in a
 * TestFolder of its own.
 */
#include "foundation/files.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>

#include "foundation/test_folder.h"

namespace vt {
namespace {

TEST(Files, AtomicWriteSetsModeAndLeavesNoTemporaryFile) {
  TestFolder dir;
  ASSERT_TRUE(writeFileAtomically(dir.path("f"), "one", 0600));
  // This write goes over the existing file, so the rename has something to replace.
  ASSERT_TRUE(writeFileAtomically(dir.path("f"), "two", 0600));
  EXPECT_EQ(readFile(dir.path("f")), "two");
  struct stat st;
  ASSERT_EQ(stat(dir.path("f").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int entries = 0;
  // Each entry adds 1, so a temporary file left beside f would make the sum 2.
  for (auto& e : std::filesystem::directory_iterator(dir.root())) entries += e.exists();
  EXPECT_EQ(entries, 1);
}

TEST(Files, MakeDirectoriesCreatesParents) {
  TestFolder dir;
  EXPECT_TRUE(makeDirectories(dir.path("a/b/c")));
  EXPECT_TRUE(isDirectory(dir.path("a/b/c")));
  EXPECT_TRUE(makeDirectories(dir.path("a/b/c")));
  ASSERT_TRUE(writeFileAtomically(dir.path("file"), "x"));
  // A regular file stands where the parent folder is needed, so the call must fail.
  EXPECT_FALSE(makeDirectories(dir.path("file/sub")));
  EXPECT_FALSE(readFile(dir.path("none")).has_value());
}

}  // namespace
}  // namespace vt
