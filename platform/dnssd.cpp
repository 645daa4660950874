#include "platform/dnssd.h"

#include <atomic>

#include "platform/linux_defaults.h"

namespace vt::platform {
namespace {
std::atomic<DnsSd*> installed{nullptr};
}

DnsSd& dnssd() {
  static DnsSd* avahi = makeLinuxDnsSd();  // lives as long as the process
  DnsSd* d = installed.load();
  return d ? *d : *avahi;
}

DnsSd* setDnsSd(DnsSd* backend) {
  return installed.exchange(backend);
}

}  // namespace vt::platform
