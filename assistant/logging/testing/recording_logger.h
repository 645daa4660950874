#pragma once
// For tests: a stand-in for the analytics component that writes every call of every logger a
// controller makes into one journal, so that the order across successive loggers shows.

#include <memory>
#include <string>
#include <vector>

#include "assistant/logging/log_controller.h"
#include "assistant/logging/om_logger.h"

namespace vt::testing {

struct LoggerJournal {
  // "<n> init", "<n> setPermission true", "<n> writeLog", "<n> forceUpload", "<n> release"; n
  // counts the loggers from 1.
  std::vector<std::string> calls;
  std::vector<Dict> configurations;
  std::vector<Dict> events;
};

// A logger factory recording into the journal; the loggers keep the journal alive.
OmLoggerFactory recordingLoggerFactory(std::shared_ptr<LoggerJournal> journal);

// While it lives, the shared controller makes recording loggers and has a recorded-value
// dictionary; its state before is put back at the end.
class RecordingSharedController {
 public:
  RecordingSharedController();
  ~RecordingSharedController();
  RecordingSharedController(const RecordingSharedController&) = delete;
  RecordingSharedController& operator=(const RecordingSharedController&) = delete;

  // A forward step with recording allowed: a fresh logger for the screen.
  void forwardStep(const void* screen);
  const LoggerJournal& journal() const { return *journal_; }

 private:
  std::shared_ptr<LoggerJournal> journal_ = std::make_shared<LoggerJournal>();
};

}  // namespace vt::testing
