/*
 * Exercises AnalyticsSpool on real files in a temporary folder: rotation and order, expiry by age,
 * and removal. Files are reached through the paths that pending returns, since their names depend
 * on the clock. A small line limit controls how many files a test gets.
 */
#include "assistant/logging/analytics_spool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/files.h"
#include "foundation/test_folder.h"

namespace vt {
namespace {

using ::testing::ElementsAre;
namespace fs = std::filesystem;

std::vector<std::string> fileContents(const std::vector<std::string>& paths) {
  std::vector<std::string> contents;
  // The marker makes an unreadable file differ visibly from an empty one in a failed comparison.
  for (const auto& path : paths) contents.push_back(readFile(path).value_or("(unreadable)"));
  return contents;
}

void backdate(const std::string& path, std::chrono::hours age) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - age);
}

TEST(AnalyticsSpoolTest, RotatesAfterTheLineLimitAndKeepsTheOrder) {
  TestFolder folder;
  AnalyticsSpool spool(folder.path("spool"), 3, std::chrono::hours(72));
  // Seven lines at a limit of 3 give files of 3, 3 and 1. They are created in quick succession, so
  // the order also tests that the names keep rising.
  for (int i = 1; i <= 7; ++i) ASSERT_TRUE(spool.append("line " + std::to_string(i)));

  AnalyticsSpool::Batch batch = spool.pending();
  EXPECT_THAT(fileContents(batch.files),
              ElementsAre("line 1\nline 2\nline 3\n", "line 4\nline 5\nline 6\n", "line 7\n"));
  EXPECT_EQ(batch.lines, "line 1\nline 2\nline 3\nline 4\nline 5\nline 6\nline 7\n");

  // A spool taken up again by a later logger continues the newest file.
  AnalyticsSpool later(folder.path("spool"), 3, std::chrono::hours(72));
  // The newest file holds 1 of 3 lines, so the second spool must add to it without any state from
  // the first.
  ASSERT_TRUE(later.append("line 8"));
  EXPECT_EQ(later.pending().files, batch.files);
  EXPECT_EQ(readFile(batch.files.back()), "line 7\nline 8\n");
}

TEST(AnalyticsSpoolTest, DropsFilesOlderThanTheRetentionTime) {
  TestFolder folder;
  // A limit of 1 puts each line in its own file, so each can be given its own age.
  AnalyticsSpool spool(folder.path("spool"), 1, std::chrono::hours(72));
  ASSERT_TRUE(spool.append("expired"));
  ASSERT_TRUE(spool.append("recent"));
  ASSERT_TRUE(spool.append("fresh"));
  std::vector<std::string> files = spool.pending().files;
  ASSERT_EQ(files.size(), 3u);
  // 73 and 71 hours lie one hour on either side of the 72-hour limit.
  backdate(files[0], std::chrono::hours(73));
  backdate(files[1], std::chrono::hours(71));

  spool.dropExpired();
  EXPECT_EQ(spool.pending().lines, "recent\nfresh\n");
}

TEST(AnalyticsSpoolTest, RemovesOnlyWhatItIsToldAndIgnoresForeignFiles) {
  TestFolder folder;
  AnalyticsSpool spool(folder.path("spool"), 1, std::chrono::hours(72));
  ASSERT_TRUE(spool.append("sent"));
  // Taken before "new" is appended, so its path list must not cover the later file.
  AnalyticsSpool::Batch sent = spool.pending();
  ASSERT_TRUE(spool.append("new"));
  ASSERT_TRUE(writeFileAtomically(folder.path("spool/notes.txt"), "not ours"));
  // Prefix and suffix fit, but "abc" is not 20 digits, so clear must leave it.
  ASSERT_TRUE(writeFileAtomically(folder.path("spool/spool-abc.log"), "not ours either"));

  spool.remove(sent.files);
  EXPECT_EQ(spool.pending().lines, "new\n");
  spool.clear();
  EXPECT_TRUE(spool.pending().files.empty());
  EXPECT_TRUE(fileExists(folder.path("spool/notes.txt")));
  EXPECT_TRUE(fileExists(folder.path("spool/spool-abc.log")));
}

}  // namespace
}  // namespace vt
