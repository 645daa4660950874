/*
 * Writes a bus configuration, starts dbus-daemon on it and waits until its socket accepts a
 * connection; only then is the address published in the environment. A failure is kept in error_
 * instead of thrown, so ok() has to be checked after construction. The destructor ends the daemon
 * whenever one was started, even if it never came to listen.
 */
#include "platform/private_system_bus.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/process.h"
#include "foundation/unix_socket.h"

namespace vt::platform {

using namespace std::chrono_literals;

namespace {

// The daemon listens once a connection to its socket is accepted (the file comes a moment
// before the listening does).
bool accepts(const std::string& socketPath) {
  int fd = connectToUnixSocket(socketPath);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

// The condition is tested before the deadline, so ready() runs at least once and the last sleep is
// followed by one more try.
bool waitForTestPeer(const std::function<bool()>& ready) {
  TimePoint deadline = clock().now() + 15s;
  while (!ready()) {
    if (clock().now() >= deadline) return false;
    clock().sleepFor(50ms);
  }
  return true;
}

PrivateSystemBus::PrivateSystemBus(const std::string& folder, BusAuthentication authentication) {
  // The whole path must fit a Unix socket address (108 bytes on Linux), so folder has to be short.
  std::string socket = folder + "/system_bus_socket";
  std::string config =
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig>\n"
      "  <type>system</type>\n"
      "  <listen>unix:path=" +
      socket +
      "</listen>\n"
      "  <auth>EXTERNAL</auth>\n" +
      std::string(authentication == BusAuthentication::ExternalOrAnonymous
                      ? "  <auth>ANONYMOUS</auth>\n  <allow_anonymous/>\n"
                      : "") +
      "  <policy context=\"default\">\n"
      "    <allow user=\"*\"/>\n"
      "    <allow own=\"*\"/>\n"
      "    <allow send_destination=\"*\"/>\n"
      "    <allow receive_sender=\"*\"/>\n"
      "  </policy>\n"
      "</busconfig>\n";
  if (!writeFileAtomically(folder + "/bus.conf", config)) {
    error_ = "cannot write the bus configuration";
    return;
  }
  // With --nofork the daemon stays the process started here, so daemon_ is the pid to signal and
  // wait for.
  daemon_ = startProcess("dbus-daemon",
                         {"--config-file=" + folder + "/bus.conf", "--nofork", "--nopidfile"});
  if (!daemon_ || !waitForTestPeer([&] { return accepts(socket); })) {
    error_ = "dbus-daemon did not start";
    return;
  }
  address_ = "unix:path=" + socket;
  // The 1 replaces a value that is already set. Other threads must not read the environment
  // meanwhile, so create the bus before starting them.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
}

PrivateSystemBus::~PrivateSystemBus() {
  if (!daemon_) return;
  // The signal comes first: the daemon runs until told to end, and the wait would not return.
  kill(*daemon_, SIGTERM);
  waitProcess(*daemon_);
}

}  // namespace vt::platform
