/*
 * Stores text lines in numbered files of one folder and keeps no list of them in memory. Each
 * operation lists the folder again through files(), whose name order is also age order, so the
 * last entry is the one append may continue. pending returns the contents together with the paths
 * read, and those paths are what a caller passes to remove.
 */
#include "assistant/logging/analytics_spool.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "foundation/files.h"
#include "foundation/path.h"

namespace vt {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kPrefix = "spool-";
constexpr std::string_view kSuffix = ".log";

// A long long has at most 19 digits, so zero padding to 20 keeps the width fixed. The format in
// newFileName repeats this width, the prefix and the suffix; all must agree, or isSpoolFile
// rejects new files.
constexpr std::size_t kDigits = 20;

// spool-<creation time in microseconds, 20 digits>.log
bool isSpoolFile(const std::string& name) {
  if (name.size() != kPrefix.size() + kDigits + kSuffix.size()) return false;
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  return std::all_of(name.begin() + kPrefix.size(), name.end() - kSuffix.size(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::size_t lineCount(const std::string& path) {
  // Counting line breaks works because append ends each line with one. An unreadable file counts
  // as 0 lines.
  std::optional<std::string> content = readFile(path);
  return content ? static_cast<std::size_t>(std::count(content->begin(), content->end(), '\n')) : 0;
}

}  // namespace

// A rotateLines of 0 acts as 1, which gives each line its own file.
AnalyticsSpool::AnalyticsSpool(std::string folder, std::size_t rotateLines,
                               std::chrono::hours remainHours)
    : folder_(std::move(folder)),
      rotateLines_(std::max<std::size_t>(rotateLines, 1)),
      remainHours_(remainHours) {}

std::vector<std::string> AnalyticsSpool::files() const {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that does not exist yet gives no entries instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator(folder_, ec)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && isSpoolFile(name)) names.push_back(name);
  }
  // The names carry their creation time in fixed width, so name order is age order.
  std::sort(names.begin(), names.end());
  std::vector<std::string> paths;
  for (const auto& name : names) paths.push_back(pathAppendComponent(folder_, name));
  return paths;
}

std::string AnalyticsSpool::newFileName() const {
  long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  // Newer than every existing file, so that the order holds even when the wall clock went back.
  std::vector<std::string> existing = files();
  if (!existing.empty()) {
    // stoll stops at the dot of ".log". The + 1 also separates two files created within the same
    // microsecond.
    long long newest = std::stoll(pathLastComponent(existing.back()).substr(kPrefix.size()));
    micros = std::max(micros, newest + 1);
  }
  char name[64];
  std::snprintf(name, sizeof name, "spool-%020lld.log", micros);
  return pathAppendComponent(folder_, name);
}

bool AnalyticsSpool::append(std::string_view line) {
  if (!makeDirectories(folder_, 0700)) return false;
  std::vector<std::string> existing = files();
  // With a limit of 3, a file of 2 lines takes one more, and a file of 3 leads to a new one.
  std::string target = !existing.empty() && lineCount(existing.back()) < rotateLines_
                           ? existing.back()
                           : newFileName();
  std::ofstream out(target, std::ios::app | std::ios::binary);
  out << line << '\n';
  // Closing flushes the buffer, so a write that fails only then still shows in the result.
  out.close();
  return static_cast<bool>(out);
}

void AnalyticsSpool::dropExpired() {
  // Uses the file clock because last_write_time returns its time points.
  auto oldest = fs::file_time_type::clock::now() - remainHours_;
  std::error_code ec;
  for (const auto& path : files()) {
    auto written = fs::last_write_time(path, ec);
    // The last write counts, not the time in the name. A file whose time cannot be read is kept.
    if (!ec && written < oldest) fs::remove(path, ec);
  }
}

AnalyticsSpool::Batch AnalyticsSpool::pending() const {
  Batch batch;
  for (const auto& path : files()) {
    std::optional<std::string> content = readFile(path);
    // An unreadable file is left out of the path list too, so a caller who removes the batch does
    // not delete it unread.
    if (!content) continue;
    batch.files.push_back(path);
    batch.lines += *content;
  }
  return batch;
}

void AnalyticsSpool::remove(const std::vector<std::string>& paths) {
  std::error_code ec;
  for (const auto& path : paths) fs::remove(path, ec);
}

void AnalyticsSpool::clear() {
  remove(files());
}

}  // namespace vt
