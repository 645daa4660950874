#pragma once
// For tests against the real print scheduler: a cupsd of its own, with its configuration,
// spool, cache, state and logs in a temporary folder, listening only on a Unix socket there.
// The machine's own scheduler is never asked.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/test_folder.h"

namespace vt::platform {

class CupsdTestScheduler {
 public:
  struct Options {
    bool denyAddingQueues = false;  // CUPS-Add-Modify-Printer is forbidden to everyone
  };
  // Starts cupsd and waits until it answers; error() says what failed.
  explicit CupsdTestScheduler(Options options);
  CupsdTestScheduler() : CupsdTestScheduler(Options{}) {}
  ~CupsdTestScheduler();
  CupsdTestScheduler(const CupsdTestScheduler&) = delete;
  CupsdTestScheduler& operator=(const CupsdTestScheduler&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The socket that clients pass as the server ("lpstat -h SOCKET").
  const std::string& socketPath() const { return socket_; }
  // What lpstat says with these arguments, asking this scheduler.
  std::string lpstat(const std::vector<std::string>& arguments) const;
  // The scheduler's error log.
  std::string errorLog() const;

 private:
  TestFolder folder_;
  std::string socket_;
  std::string error_;
  std::optional<pid_t> cupsd_;
};

}  // namespace vt::platform
