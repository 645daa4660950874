/*
 * Follows one log file through its life: lines logged before it opens and after it closes must be
 * missing from it.
 */
#include "foundation/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/files.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

TEST(LogFile, TakesTheLinesLoggedWhileItLivesOneALineAndIsTheOwnersAlone) {
  TestFolder dir;
  const std::string path = dir.path("program.log");
  logLine("before");
  {
    LogFile file(path);
    ASSERT_TRUE(file.isOpen());
    logLine("first");
    // The line end inside the message must come out as a space, leaving two lines in the file.
    logFormat("second %d\nand its end", 2);
  }
  logLine("after");
  EXPECT_EQ(readFile(path), "first\nsecond 2 and its end\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(LogFile(dir.path("no/such/folder/program.log")).isOpen());
}

}  // namespace
}  // namespace vt
