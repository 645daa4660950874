#pragma once
// For tests against the real DNS-SD peer: a private D-Bus system bus and an avahi-daemon in
// network and mount namespaces of its own (isolated_process.h), whose only interface is loopback
// (IPv4, no workstation or host-information records, no reflector): it neither sees the
// machine's network and avahi-daemon nor announces anything on them, and test runs beside each
// other do not meet. Services are published with avahi-publish-service over the private bus.
// Where the namespaces cannot be had, unavailable() says why, and the tests skip.

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/private_system_bus.h"

namespace vt::platform {

class AvahiTestDaemons {
 public:
  // Starts both daemons and waits until avahi-daemon runs; error() says what failed. The
  // daemon's host has the further loopback addresses as well as 127.0.0.1.
  explicit AvahiTestDaemons(std::vector<std::string> loopbackAddresses = {});
  // Ends the publishers, then the daemons.
  ~AvahiTestDaemons();
  AvahiTestDaemons(const AvahiTestDaemons&) = delete;
  AvahiTestDaemons& operator=(const AvahiTestDaemons&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Why avahi-daemon cannot have a place of its own here; none when it can.
  const std::optional<std::string>& unavailable() const { return unavailable_; }
  // The bus address that the daemons and this process's client library use.
  const std::string& busAddress() const { return busAddress_; }

  // Publishes a service (type without the final dot, "_ipp._tcp") with its TXT strings until
  // unpublish; none when the publisher cannot start.
  std::optional<pid_t> publish(const std::string& name, const std::string& type, int port,
                               const std::vector<std::string>& txt = {});
  void unpublish(pid_t publisher);
  // Ends avahi-daemon (as a restart does) and, with start, starts it again; false when it did
  // not come back.
  void stopAvahi();
  bool startAvahi();

 private:
  bool startBus();
  void stop(std::optional<pid_t>& pid);

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
  std::string busAddress_;
  std::string error_;
  std::optional<std::string> unavailable_;
  std::vector<std::string> loopbackAddresses_;
  std::unique_ptr<PrivateSystemBus> bus_;
  std::optional<pid_t> avahi_;
  std::vector<pid_t> publishers_;
};

}  // namespace vt::platform
