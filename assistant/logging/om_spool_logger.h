#pragma once
// The analytics logger component: events are kept as JSON lines in a local spool (rotated at
// "rotateLines" lines a file, files older than "remainHours" dropped) and forceUpload sends the
// spool by HTTP POST to "vtanalytics.baseUrl", removing what the server accepted. Without
// permission nothing is kept or sent. All file and network work runs on one process-wide worker
// thread, so a slow or failing server never holds up the caller; a failed upload keeps the
// spool for a later try.

#include <chrono>
#include <string>

#include "assistant/logging/om_logger.h"
#include "foundation/clock.h"

namespace vt {

class OmSpoolLogger : public OmLogger {
 public:
  OmSpoolLogger(const Dict& configuration, std::string spoolFolder);

  // Withdrawing permission also discards what the spool holds.
  void setPermission(bool allowed) override;
  void writeLog(const Dict& event) override;
  void forceUpload() override;

  // STATE/vtanalytics: the user's state folder.
  static std::string defaultSpoolFolder();
  // Waits, at most the timeout, until the worker has done everything handed to it so far.
  static bool waitUntilIdle(Duration timeout);

 private:
  std::string folder_;
  std::size_t rotateLines_;
  std::chrono::hours remainHours_;
  std::string baseUrl_;
  bool permission_ = false;
};

// One event as a spool line: a JSON object with "time" (UTC, ISO 8601) and the event's entries.
std::string encodeLogLine(const Dict& event, std::chrono::system_clock::time_point time);

}  // namespace vt
