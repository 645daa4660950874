#include "platform/linux/avahi_test_daemons.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "foundation/clock.h"
#include "foundation/files.h"
#include "foundation/process.h"
#include "platform/linux/isolated_process.h"

namespace vt::platform {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 15s;
constexpr auto kPollPause = 50ms;

// Polls ready() through the process clock until it holds or the limit passes.
template <typename Ready>
bool waitFor(Ready ready) {
  TimePoint deadline = clock().now() + kStartLimit;
  while (!ready()) {
    if (clock().now() >= deadline) return false;
    clock().sleepFor(kPollPause);
  }
  return true;
}

// One folder per process: the client library of a process keeps the first bus address it
// used, so every set of daemons of this process listens at the same place.
std::string processFolder() {
  return (std::filesystem::temp_directory_path() / ("vt-avahi-" + std::to_string(getpid())))
      .string();
}

}  // namespace

AvahiTestDaemons::AvahiTestDaemons(std::vector<std::string> loopbackAddresses)
    : folder_(processFolder()), loopbackAddresses_(std::move(loopbackAddresses)) {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
  if (!makeDirectories(folder_, 0700)) {
    error_ = "no temporary folder";
    return;
  }
  if (startBus()) startAvahi();
}

AvahiTestDaemons::~AvahiTestDaemons() {
  for (pid_t p : std::vector(publishers_)) unpublish(p);
  stop(avahi_);
  stop(bus_);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool AvahiTestDaemons::startBus() {
  std::string socket = path("system_bus_socket");
  std::string config =
      "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
      " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
      "<busconfig>\n"
      "  <type>system</type>\n"
      "  <listen>unix:path=" +
      socket +
      "</listen>\n"
      // The daemon in a user namespace of its own (not root) names another user than the one
      // the bus sees: it connects anonymously.
      "  <auth>EXTERNAL</auth>\n"
      "  <auth>ANONYMOUS</auth>\n"
      "  <allow_anonymous/>\n"
      "  <policy context=\"default\">\n"
      "    <allow user=\"*\"/>\n"
      "    <allow own=\"*\"/>\n"
      "    <allow send_destination=\"*\"/>\n"
      "    <allow receive_sender=\"*\"/>\n"
      "  </policy>\n"
      "</busconfig>\n";
  if (!writeFileAtomically(path("bus.conf"), config)) {
    error_ = "cannot write the bus configuration";
    return false;
  }
  bus_ =
      startProcess("dbus-daemon", {"--config-file=" + path("bus.conf"), "--nofork", "--nopidfile"});
  if (!bus_ || !waitFor([&] { return fileExists(socket); })) {
    error_ = "dbus-daemon did not start";
    return false;
  }
  busAddress_ = "unix:path=" + socket;
  // The daemons started from here and the client library of this process find the bus by it.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", busAddress_.c_str(), 1);
  return true;
}

bool AvahiTestDaemons::startAvahi() {
  const char config[] =
      "[server]\n"
      "allow-interfaces=lo\n"
      "use-ipv4=yes\n"
      "use-ipv6=no\n"
      "enable-dbus=yes\n"
      "[wide-area]\n"
      "enable-wide-area=no\n"
      "[publish]\n"
      "publish-workstation=no\n"
      "publish-hinfo=no\n"
      "[reflector]\n"
      "enable-reflector=no\n";
  if (!writeFileAtomically(path("avahi-daemon.conf"), config)) {
    error_ = "cannot write the avahi-daemon configuration";
    return false;
  }
  Isolation isolation{loopbackAddresses_, {}};
  if (geteuid() != 0) {
    // In a user namespace only root (this user) exists, and avahi-daemon insists that its
    // runtime folder belongs to its own user: inside, that user is root.
    const std::string users = "root:x:0:0::/:/bin/false\navahi:x:0:0::/:/bin/false\n";
    const std::string groups = "root:x:0:\navahi:x:0:\n";
    if (!writeFileAtomically(path("passwd"), users) || !writeFileAtomically(path("group"), groups)) {
      error_ = "cannot write the daemon's user list";
      return false;
    }
    isolation.fileBinds = {{path("passwd"), "/etc/passwd"}, {path("group"), "/etc/group"}};
  }
  std::variant<pid_t, IsolationRefused> started = startIsolatedProcess(
      "avahi-daemon",
      {"--no-drop-root", "--no-chroot", "--no-rlimits", "-f", path("avahi-daemon.conf")},
      isolation);
  if (const auto* refused = std::get_if<IsolationRefused>(&started)) {
    error_ = "avahi-daemon did not start: " + refused->reason;
    if (refused->namespaces) {
      unavailable_ = "avahi-daemon cannot have network and mount namespaces of its own here (" +
                     refused->reason + ")";
    }
    return false;
  }
  avahi_ = std::get<pid_t>(started);
  // Running once the server answers on the bus in state 2 (running).
  bool running = avahi_ && waitFor([] {
                   std::string reply;
                   ProcessResult r = runProcessCapturingOutput(
                       "dbus-send",
                       {"--system", "--print-reply", "--dest=org.freedesktop.Avahi", "/",
                        "org.freedesktop.Avahi.Server.GetState"},
                       reply);
                   return r.exitedNormally() && r.exitStatus == 0 &&
                          reply.find("int32 2") != std::string::npos;
                 });
  if (!running) {
    error_ = "avahi-daemon did not start";
    return false;
  }
  error_.clear();
  return true;
}

std::optional<pid_t> AvahiTestDaemons::publish(const std::string& name, const std::string& type,
                                               int port, const std::vector<std::string>& txt) {
  std::vector<std::string> arguments{name, type, std::to_string(port)};
  arguments.insert(arguments.end(), txt.begin(), txt.end());
  std::optional<pid_t> pid = startProcess("avahi-publish-service", arguments);
  if (pid) publishers_.push_back(*pid);
  return pid;
}

void AvahiTestDaemons::unpublish(pid_t publisher) {
  auto it = std::find(publishers_.begin(), publishers_.end(), publisher);
  if (it == publishers_.end()) return;
  publishers_.erase(it);
  kill(publisher, SIGTERM);
  waitProcess(publisher);
}

void AvahiTestDaemons::stopAvahi() {
  stop(avahi_);
}

void AvahiTestDaemons::stop(std::optional<pid_t>& pid) {
  if (!pid) return;
  kill(*pid, SIGTERM);
  waitProcess(*pid);
  pid.reset();
}

}  // namespace vt::platform
