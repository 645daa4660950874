#pragma once
// A print queue for one machine on the scheduler in force: the queue that already has the
// machine's device URI is kept as it is; otherwise a queue named after the model is added.

#include <string>

#include "platform/print_queue.h"

namespace vt::platform {

// A queue name from a model name: letters, digits, ".", "-" and "_" are kept, every run of
// other characters (blanks, "/", "#", ...) becomes one "_", "." and "-" before the first other
// kept character are dropped (no ".", ".." or option-like "-E"), at most 127 characters;
// "Printer" when nothing is left.
std::string printQueueNameForModel(const std::string& model);

struct PrintQueueSetupResult {
  PrintQueueStatus status = PrintQueueStatus::Done;
  std::string queueName;  // the queue kept or added; empty when none
  bool existed = false;   // the queue was there before
  std::string message;    // what went wrong; empty when done
  bool ok() const { return status == PrintQueueStatus::Done; }
};

// The new queue takes the model name as its description and the location when there is one;
// a name that another queue holds gets "_2", "_3", ... (names are compared ignoring case).
PrintQueueSetupResult setUpPrintQueue(const std::string& deviceURI, const std::string& model,
                                      const std::string& location, const std::string& ppdPath);

}  // namespace vt::platform
