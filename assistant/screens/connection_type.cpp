/*
 * Keeps one process-wide connection type in an atomic, USB until set, readable from any thread.
 */
#include "assistant/screens/connection_type.h"

#include <atomic>

namespace vt {
namespace {
std::atomic<VTConnectionType> current{VTConnectionTypeUSB};
}

VTConnectionType currentConnectionType() {
  return current.load();
}
void setCurrentConnectionType(VTConnectionType type) {
  current.store(type);
}

}  // namespace vt
