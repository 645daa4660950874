// The CUPS backend as a module of its own (see backend_module.h).

#include "platform/linux/cups_print_queues.h"

extern "C" void* vtMakeCupsPrintQueues() {
  return static_cast<vt::platform::PrintQueues*>(new vt::platform::CupsPrintQueues());
}
