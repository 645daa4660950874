/*
 * Chooses the process's print backend: an installed one wins, otherwise a default is built on
 * first use.
 */
#include "platform/print_queue.h"

#include <atomic>

#include "platform/linux_defaults.h"

namespace vt::platform {
namespace {
std::atomic<PrintQueues*> installed{nullptr};
}

PrintQueues& printQueues() {
  PrintQueues* q = installed.load();
  if (q) return *q;
  static PrintQueues* fallback = makeLinuxPrintQueues();  // lives as long as the process
  return *fallback;
}

PrintQueues* setPrintQueues(PrintQueues* backend) {
  // The result is null when the default was in force.
  return installed.exchange(backend);
}

}  // namespace vt::platform
