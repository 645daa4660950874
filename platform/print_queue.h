#pragma once
// The local print scheduler's queues: list them with their device URIs, add one.

#include <optional>
#include <string>
#include <vector>

namespace vt::platform {

struct PrintQueue {
  std::string name;
  std::string deviceURI;
  bool operator==(const PrintQueue&) const = default;
};

// A queue to add: enabled and accepting jobs once it is made.
struct NewPrintQueue {
  std::string name;         // a valid queue name (printQueueNameForModel)
  std::string description;  // what the desktop's printer list shows
  std::string location;     // may be empty
  std::string deviceURI;
  std::string ppdPath;  // the driver's PPD file on this machine
};

enum class PrintQueueStatus {
  Done,
  SchedulerDown,  // no scheduler answers
  NotAllowed,     // the user may not add queues and the elevated attempt failed or was declined
  Refused,        // the scheduler refused the request
};

struct PrintQueueOutcome {
  PrintQueueStatus status = PrintQueueStatus::Done;
  std::string message;  // what went wrong, for the log; empty when done
};

class PrintQueues {
 public:
  virtual ~PrintQueues() = default;
  // Every queue of the scheduler; none when the scheduler cannot be asked (outcome says why).
  virtual std::optional<std::vector<PrintQueue>> queues(PrintQueueOutcome& outcome) = 0;
  virtual PrintQueueOutcome addQueue(const NewPrintQueue& queue) = 0;
};

// The backend in force for the process (the local CUPS scheduler unless another was installed).
PrintQueues& printQueues();
// Installs a backend (nullptr restores the CUPS one); returns the one it replaces.
PrintQueues* setPrintQueues(PrintQueues* backend);

}  // namespace vt::platform
