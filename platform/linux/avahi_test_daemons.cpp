/*
 * Brings up a private bus, then an avahi-daemon on it, and runs one avahi-publish-service process
 * for each published service. The constructor starts them in that order and leaves a failure in
 * error_, which ok() reads. The pids still to be ended are kept in avahi_ and publishers_. The
 * destructor takes the publishers first, then the daemon, the bus and finally the folder.
 */
#include "platform/linux/avahi_test_daemons.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "foundation/files.h"
#include "foundation/process.h"
#include "platform/linux/isolated_process.h"
#include "platform/private_system_bus.h"

namespace vt::platform {
namespace {

// One folder per process: the client library of a process keeps the first bus address it
// used, so every set of daemons of this process listens at the same place.
std::string processFolder() {
  // Process 4242 gets vt-avahi-4242 in the temporary folder, so test processes running side by
  // side do not share files.
  return (std::filesystem::temp_directory_path() / ("vt-avahi-" + std::to_string(getpid())))
      .string();
}

}  // namespace

AvahiTestDaemons::AvahiTestDaemons(std::vector<std::string> loopbackAddresses)
    : folder_(processFolder()), loopbackAddresses_(std::move(loopbackAddresses)) {
  std::error_code ignored;
  // Clears what an earlier set of daemons may have left under the same pid; a folder that does not
  // exist is the normal case.
  std::filesystem::remove_all(folder_, ignored);
  if (!makeDirectories(folder_, 0700)) {
    error_ = "no temporary folder";
    return;
  }
  if (startBus()) startAvahi();
}

AvahiTestDaemons::~AvahiTestDaemons() {
  // Walks a copy, because unpublish erases from publishers_ and would invalidate the iterators of
  // this loop.
  for (pid_t p : std::vector(publishers_)) unpublish(p);
  stop(avahi_);
  bus_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

bool AvahiTestDaemons::startBus() {
  bus_ = std::make_unique<PrivateSystemBus>(folder_, BusAuthentication::ExternalOrAnonymous);
  if (!bus_->ok()) {
    error_ = bus_->error();
    return false;
  }
  busAddress_ = bus_->address();
  return true;
}

// Also serves as the second half of a restart after stopAvahi, so it writes its files anew and
// leaves the bus as it is.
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
    // Only a refusal of the namespaces themselves sets unavailable_; any other failed start is
    // left as a plain error.
    if (refused->namespaces) {
      unavailable_ = "avahi-daemon cannot have network and mount namespaces of its own here (" +
                     refused->reason + ")";
    }
    return false;
  }
  avahi_ = std::get<pid_t>(started);
  // Running once the server answers on the bus in state 2 (running).
  bool running = avahi_ && waitForTestPeer([] {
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
  // Drops the message of an earlier failed start, so that ok() speaks for the daemon now running.
  error_.clear();
  return true;
}

std::optional<pid_t> AvahiTestDaemons::publish(const std::string& name, const std::string& type,
                                               int port, const std::vector<std::string>& txt) {
  // Each TXT string is an argument of its own after the port: "Lab", "_ipp._tcp", "631",
  // "txtvers=1".
  std::vector<std::string> arguments{name, type, std::to_string(port)};
  arguments.insert(arguments.end(), txt.begin(), txt.end());
  std::optional<pid_t> pid = startProcess("avahi-publish-service", arguments);
  if (pid) publishers_.push_back(*pid);
  return pid;
}

void AvahiTestDaemons::unpublish(pid_t publisher) {
  auto it = std::find(publishers_.begin(), publishers_.end(), publisher);
  // A pid that is not in the list gets no signal: after a first unpublish the system may have
  // given the number to another process.
  if (it == publishers_.end()) return;
  publishers_.erase(it);
  kill(publisher, SIGTERM);
  waitProcess(publisher);
}

void AvahiTestDaemons::stopAvahi() {
  stop(avahi_);
}

// Waiting after the signal reaps the child, and the reset makes a second call do nothing, as when
// the destructor follows stopAvahi.
void AvahiTestDaemons::stop(std::optional<pid_t>& pid) {
  if (!pid) return;
  kill(*pid, SIGTERM);
  waitProcess(*pid);
  pid.reset();
}

}  // namespace vt::platform
