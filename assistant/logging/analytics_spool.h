#pragma once
// The analytics component's local spool: one event a line, in files of at most rotateLines
// lines, in one folder. Files whose last line is older than the retention time are dropped.
// Not thread-safe: the component touches it from one worker only.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

class AnalyticsSpool {
 public:
  AnalyticsSpool(std::string folder, std::size_t rotateLines, std::chrono::hours remainHours);

  // Appends one line (no line break in it) to the newest file, or to a new one when that is full.
  bool append(std::string_view line);
  // Removes the files whose last write is older than the retention time.
  void dropExpired();

  struct Batch {
    std::vector<std::string> files;  // oldest first
    std::string lines;               // their contents, in that order
  };
  Batch pending() const;
  void remove(const std::vector<std::string>& files);
  // Removes every spool file.
  void clear();

  const std::string& folder() const { return folder_; }

 private:
  std::vector<std::string> files() const;
  std::string newFileName() const;

  std::string folder_;
  std::size_t rotateLines_;
  std::chrono::hours remainHours_;
};

}  // namespace vt
