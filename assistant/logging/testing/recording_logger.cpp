/*
 * Provides loggers that write their calls to a shared journal, and an object that puts them into
 * the process-wide log controller for as long as it lives. The factory gives each logger a number,
 * which starts every line that logger writes, so the calls of successive loggers can be told apart
 * in one list. Because the controller is shared, the destructor has to undo what the constructor
 * set, or later tests would still record.
 */
#include "assistant/logging/testing/recording_logger.h"

namespace vt::testing {
namespace {

class RecordingLogger : public OmLogger {
 public:
  RecordingLogger(std::shared_ptr<LoggerJournal> journal, int number)
      : journal_(std::move(journal)), number_(number) {}
  // Noting the destruction shows when a logger is let go relative to the next one's "init".
  ~RecordingLogger() override { note("release"); }
  void setPermission(bool allowed) override {
    note(allowed ? "setPermission true" : "setPermission false");
  }
  void writeLog(const Dict& event) override {
    journal_->events.push_back(event);
    note("writeLog");
  }
  void forceUpload() override { note("forceUpload"); }

 private:
  void note(const std::string& call) {
    journal_->calls.push_back(std::to_string(number_) + " " + call);
  }
  std::shared_ptr<LoggerJournal> journal_;
  int number_;
};

}  // namespace

OmLoggerFactory recordingLoggerFactory(std::shared_ptr<LoggerJournal> journal) {
  return [journal](const Dict& configuration) {
    journal->configurations.push_back(configuration);
    // Counted after the configuration is stored, so the first logger is 1. The count lives in the
    // journal, so a second factory on the same journal continues the numbering.
    int number = static_cast<int>(journal->configurations.size());
    journal->calls.push_back(std::to_string(number) + " init");
    return std::make_unique<RecordingLogger>(journal, number);
  };
}

RecordingSharedController::RecordingSharedController() {
  VTLogController& controller = VTLogController::sharedController();
  controller.setLoggerFactory(recordingLoggerFactory(journal_));
  controller.setOmbraSettingDictionary(Dict{});
  controller.setIsTrackingAllowed(true);
}

RecordingSharedController::~RecordingSharedController() {
  VTLogController& controller = VTLogController::sharedController();
  controller.setIsTrackingAllowed(false);
  controller.setOmbraSettingDictionary(std::nullopt);
  controller.setLoggerFactory(&OmLogger::initWithConfiguration);
}

void RecordingSharedController::forwardStep(const void* screen) {
  VTLogController::sharedController().setupWithAppNameKey("LumoraOSX", screen);
}

}  // namespace vt::testing
