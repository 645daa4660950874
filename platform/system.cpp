#include "platform/system.h"

#include <atomic>

#include "platform/linux/linux_system.h"

namespace vt::platform {
namespace {
std::atomic<System*> installed{nullptr};
}

System& system() {
  static LinuxSystem* linuxSystem = new LinuxSystem();  // lives as long as the process
  System* s = installed.load();
  return s ? *s : *linuxSystem;
}

System* setSystem(System* backend) { return installed.exchange(backend); }

}  // namespace vt::platform
