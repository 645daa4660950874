#pragma once
// The system log: one line per diagnostic (syslog). The device and protocol layers begin their
// lines with "! ". Tests read the lines through a LogCapture; a staged program in an end-to-end
// run also writes them to the file the run names (LogFile).

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace vt {

void logLine(std::string_view line);
// printf-style form of logLine.
void logFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// While it lives, every logged line is also kept here (lines of all threads).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> lines() const;
  bool contains(std::string_view line) const;
  void add(std::string_view line);

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

// While it lives, every logged line is also appended to the file, one a line (the file is made
// the owner's alone); a file that cannot be opened takes nothing.
class LogFile {
 public:
  explicit LogFile(const std::string& path);
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;
  bool isOpen() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace vt
