#pragma once
// For tests against real peers on D-Bus: a private system bus (dbus-daemon with its own
// configuration and socket in a folder of this process), so nothing touches the machine's bus.
// The daemons a test starts and this process's client libraries find it through
// DBUS_SYSTEM_BUS_ADDRESS, which the bus sets for the process while it runs.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace vt::platform {

// Who may connect: clients that prove their user (EXTERNAL), or also anonymous ones, for a
// daemon in a user namespace of its own (not root), which names another user than the one the
// bus sees.
enum class BusAuthentication { External, ExternalOrAnonymous };

class PrivateSystemBus {
 public:
  // Starts dbus-daemon listening in folder (which must exist) and waits for its socket.
  explicit PrivateSystemBus(const std::string& folder,
                            BusAuthentication authentication = BusAuthentication::External);
  ~PrivateSystemBus();  // ends the daemon
  PrivateSystemBus(const PrivateSystemBus&) = delete;
  PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& address() const { return address_; }

 private:
  std::string address_;
  std::string error_;
  std::optional<pid_t> daemon_;
};

// Polls ready() through the process clock every 50 ms until it holds or 15 seconds pass.
bool waitForTestPeer(const std::function<bool()>& ready);

}  // namespace vt::platform
