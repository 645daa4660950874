#include "platform/dnssd.h"

#include <atomic>

#include "platform/linux/avahi_dnssd.h"

namespace vt::platform {
namespace {
std::atomic<DnsSd*> installed{nullptr};
}

DnsSd& dnssd() {
  static AvahiDnsSd* avahi = new AvahiDnsSd();  // lives as long as the process
  DnsSd* d = installed.load();
  return d ? *d : *avahi;
}

DnsSd* setDnsSd(DnsSd* backend) {
  return installed.exchange(backend);
}

}  // namespace vt::platform
