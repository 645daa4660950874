#include "platform/print_queue.h"

#include <atomic>

#include "platform/linux/cups_print_queues.h"

namespace vt::platform {
namespace {
std::atomic<PrintQueues*> installed{nullptr};
}

PrintQueues& printQueues() {
  static CupsPrintQueues* cups = new CupsPrintQueues();  // lives as long as the process
  PrintQueues* q = installed.load();
  return q ? *q : *cups;
}

PrintQueues* setPrintQueues(PrintQueues* backend) {
  return installed.exchange(backend);
}

}  // namespace vt::platform
