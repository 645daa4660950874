/*
 * Starts a program in network and mount namespaces of its own, with a working loopback, an empty
 * /run and chosen files bound over others. The parent prepares everything in a ChildPlan, forks,
 * and listens on a pipe that closes by itself when the program is executed. A child that fails at
 * a step writes one line there instead, and the parent turns it into a refusal. On success the
 * caller receives the pid and has to wait for the process.
 */
#include "platform/linux/isolated_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vt::platform {
namespace {

// Everything the child needs, made before fork: after it only system calls run.
struct ChildPlan {
  bool asRoot = false;
  char uidMap[32] = {};
  char gidMap[32] = {};
  std::vector<std::string> arguments;
  // Points into arguments, which must not change once this is filled.
  std::vector<char*> argv;
  std::vector<in_addr> addresses;
  std::vector<std::string> aliases;  // "lo:1", ... one per further address
  std::vector<std::pair<std::string, std::string>> fileBinds;
};

// Reports the failed step and its error through the pipe and ends the child.
[[noreturn]] void failStep(int report, char kind, const char* step) {
  // Saved first, because the calls below may change errno.
  int error = errno;
  char line[160];
  int n = std::snprintf(line, sizeof line, "%c%s: %s", kind, step, strerror(error));
  if (n > 0) (void)!write(report, line, static_cast<std::size_t>(n));
  // Skips the exit handlers and output buffers inherited from the parent.
  _exit(127);
}

// The kernel takes an id map in a single write, so a partial write counts as failure.
bool writeText(const char* path, const char* text) {
  int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  auto length = static_cast<ssize_t>(std::strlen(text));
  bool written = write(fd, text, static_cast<std::size_t>(length)) == length;
  close(fd);
  return written;
}

bool loopbackUp(const ChildPlan& plan) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request{};
  std::strcpy(request.ifr_name, "lo");
  // The present flags are read first so that setting the new ones keeps the rest.
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_MULTICAST);
  up = up && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  for (std::size_t i = 0; up && i < plan.addresses.size(); ++i) {
    ifreq alias{};
    std::strncpy(alias.ifr_name, plan.aliases[i].c_str(), IFNAMSIZ - 1);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = plan.addresses[i];
    std::memcpy(&alias.ifr_addr, &address, sizeof address);
    // Setting an address on a name such as "lo:1" creates that alias; the first failure ends the
    // loop.
    up = ioctl(fd, SIOCSIFADDR, &alias) == 0;
  }
  close(fd);
  return up;
}

[[noreturn]] void runChild(ChildPlan& plan, int report) {
  int flags = CLONE_NEWNET | CLONE_NEWNS | (plan.asRoot ? 0 : CLONE_NEWUSER);
  if (unshare(flags) != 0) failStep(report, 'n', "unshare");
  // Without privileges gid_map can be written only after setgroups is denied, hence the order.
  if (!plan.asRoot) {
    // Root inside, this user outside.
    if (!writeText("/proc/self/setgroups", "deny") || !writeText("/proc/self/uid_map", plan.uidMap) ||
        !writeText("/proc/self/gid_map", plan.gidMap)) {
      failStep(report, 'n', "user namespace maps");
    }
  }
  // Keeps the mounts below from spreading to the rest of the system.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    failStep(report, 'n', "private mounts");
  }
  if (mount("tmpfs", "/run", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0) {
    failStep(report, 'n', "private /run");
  }
  // Both paths must exist at this point, and the new /run hides whatever was there before.
  for (const auto& [file, target] : plan.fileBinds) {
    if (mount(file.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      failStep(report, 'n', "bind mount");
    }
  }
  if (!loopbackUp(plan)) failStep(report, 'n', "loopback");
  // Returns only on failure.
  execvp(plan.argv[0], plan.argv.data());
  failStep(report, 'x', "exec");
}

}  // namespace

std::variant<pid_t, IsolationRefused> startIsolatedProcess(
    const std::string& program, const std::vector<std::string>& arguments,
    const Isolation& isolation) {
  ChildPlan plan;
  plan.asRoot = geteuid() == 0;
  // For user 1000 this gives "0 1000 1": inside id, outside id, count. It is read here because the
  // ids look different inside the new namespace.
  std::snprintf(plan.uidMap, sizeof plan.uidMap, "0 %u 1", static_cast<unsigned>(geteuid()));
  std::snprintf(plan.gidMap, sizeof plan.gidMap, "0 %u 1", static_cast<unsigned>(getegid()));
  plan.arguments.push_back(program);
  plan.arguments.insert(plan.arguments.end(), arguments.begin(), arguments.end());
  // Pointers are taken only once the list is complete, since growing it could move the strings.
  for (std::string& a : plan.arguments) plan.argv.push_back(a.data());
  plan.argv.push_back(nullptr);
  plan.fileBinds = isolation.fileBinds;
  for (const std::string& text : isolation.loopbackAddresses) {
    in_addr address{};
    if (inet_pton(AF_INET, text.c_str(), &address) != 1) {
      return IsolationRefused{"not an IPv4 address: " + text, false};
    }
    plan.addresses.push_back(address);
    // The first address gets "lo:1", the second "lo:2".
    plan.aliases.push_back("lo:" + std::to_string(plan.aliases.size() + 1));
  }

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return IsolationRefused{"no pipe", false};
  pid_t pid = fork();
  if (pid == 0) {
    close(report[0]);
    runChild(plan, report[1]);
  }
  // The parent's copy of the writing end must go, or the read below would never see the end.
  close(report[1]);
  if (pid < 0) {
    close(report[0]);
    return IsolationRefused{"fork failed", false};
  }
  // The pipe closes without a word when the program runs.
  std::string line;
  char buffer[160];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  close(report[0]);
  if (line.empty()) return pid;
  // The child has given up, so it is collected here.
  waitpid(pid, nullptr, 0);
  // The first character is the kind: 'n' marks a failed isolation step, 'x' a program that could
  // not be executed.
  return IsolationRefused{line.substr(1), line[0] == 'n'};
}

}  // namespace vt::platform
