#pragma once
// For tests against the real DNS-SD peer: a private D-Bus system bus and an avahi-daemon that
// uses the loopback interface only (IPv4, no workstation or host-information records, no
// reflector), so nothing leaves the machine. Services are published with avahi-publish-service.
// Only one avahi-daemon can run on a machine at a time: every test that uses these daemons
// takes the same CTest resource lock ("avahi-daemon").

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace vt::platform {

class AvahiTestDaemons {
 public:
  // Starts both daemons and waits until avahi-daemon runs; error() says what failed.
  AvahiTestDaemons();
  // Ends the publishers, then the daemons.
  ~AvahiTestDaemons();
  AvahiTestDaemons(const AvahiTestDaemons&) = delete;
  AvahiTestDaemons& operator=(const AvahiTestDaemons&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // The bus address that the daemons and this process's client library use.
  const std::string& busAddress() const { return busAddress_; }

  // Publishes a service (type without the final dot, "_ipp._tcp") with its TXT strings until
  // unpublish; none when the publisher cannot start.
  std::optional<pid_t> publish(const std::string& name, const std::string& type, int port,
                               const std::vector<std::string>& txt = {});
  void unpublish(pid_t publisher);

 private:
  bool startBus();
  bool startAvahi();
  void stop(std::optional<pid_t>& pid);

  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
  std::string busAddress_;
  std::string error_;
  std::optional<pid_t> bus_;
  std::optional<pid_t> avahi_;
  std::vector<pid_t> publishers_;
};

}  // namespace vt::platform
