/*
 * Keeps one process-wide backend pointer in an atomic; while it is null, callers get a POSIX
 * exchange built on the first call.
 */
#include "platform/datagram.h"

#include <atomic>

#include "platform/linux/posix_datagram.h"

namespace vt::platform {
namespace {
std::atomic<DatagramExchange*> installed{nullptr};
}

DatagramExchange& datagramExchange() {
  static PosixDatagramExchange posix;
  DatagramExchange* d = installed.load();
  return d ? *d : posix;
}

DatagramExchange* setDatagramExchange(DatagramExchange* backend) {
  return installed.exchange(backend);
}

}  // namespace vt::platform
