/*
 * Returns a newly allocated CUPS backend with the default server, runner and time limit.
 */
#include "platform/linux/cups_print_queues.h"
#include "platform/linux_defaults.h"

namespace vt::platform {

PrintQueues* makeLinuxPrintQueues() { return new CupsPrintQueues(); }

}  // namespace vt::platform
