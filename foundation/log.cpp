/*
 * Passes each message, as a single line, to syslog, to the live captures and to the open log
 * files. LogCapture and LogFile objects enter themselves in two shared lists on construction and
 * leave them on destruction; capturesMutex guards both lists.
 */
#include "foundation/log.h"

#include <fcntl.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace vt {
namespace {
std::mutex capturesMutex;
std::vector<LogCapture*> captures;
std::vector<int> files;
}  // namespace

void logLine(std::string_view line) {
  std::string text(line);
  // One line per message: a line end inside would split it in the log.
  std::replace(text.begin(), text.end(), '\n', ' ');
  // The fixed "%s" keeps a percent sign in the message from being read as a format.
  syslog(LOG_NOTICE, "%s", text.c_str());
  // Held through both loops, so a capture or file being destroyed waits until this line is
  // delivered. The order is capturesMutex, then a capture's own mutex_; code holding mutex_ must
  // not log.
  std::lock_guard<std::mutex> g(capturesMutex);
  for (LogCapture* c : captures) c->add(text);
  // One write a line, so lines of several threads and processes never interleave.
  std::string fileLine = text + "\n";
  for (int fd : files) (void)!::write(fd, fileLine.data(), fileLine.size());
}

void logFormat(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Longer messages are cut to 1023 characters and the closing NUL.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  logLine(buffer);
}

LogCapture::LogCapture() {
  std::lock_guard<std::mutex> g(capturesMutex);
  captures.push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard<std::mutex> g(capturesMutex);
  captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> g(mutex_);
  return lines_;
}

bool LogCapture::contains(std::string_view line) const {
  std::lock_guard<std::mutex> g(mutex_);
  return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void LogCapture::add(std::string_view line) {
  std::lock_guard<std::mutex> g(mutex_);
  lines_.emplace_back(line);
}

LogFile::LogFile(const std::string& path) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  std::lock_guard<std::mutex> g(capturesMutex);
  files.push_back(fd_);
}

LogFile::~LogFile() {
  if (fd_ < 0) return;
  {
    std::lock_guard<std::mutex> g(capturesMutex);
    // Leaves the list before the close, since the system may give the same number to another file.
    files.erase(std::remove(files.begin(), files.end(), fd_), files.end());
  }
  ::close(fd_);
}

}  // namespace vt
