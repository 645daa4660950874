// The Avahi backend of DNS-SD as a module of its own (see backend_module.h).

#include "platform/linux/avahi_dnssd.h"

extern "C" void* vtMakeAvahiDnsSd() {
  return static_cast<vt::platform::DnsSd*>(new vt::platform::AvahiDnsSd());
}
