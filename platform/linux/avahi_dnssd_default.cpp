/*
 * Returns a newly allocated Avahi backend as a plain DnsSd pointer.
 */
#include "platform/linux/avahi_dnssd.h"
#include "platform/linux_defaults.h"

namespace vt::platform {

DnsSd* makeLinuxDnsSd() { return new AvahiDnsSd(); }

}  // namespace vt::platform
