#pragma once
// For test daemons that must not reach the machine's network: a program started in network and
// mount namespaces of its own, whose only interface is loopback (up, with multicast) and whose
// /run is an empty private folder, so it neither meets nor disturbs the machine's own daemons
// (their pid files and sockets live in /run). Root enters the namespaces directly; an ordinary
// user through a user namespace in which it is root.

#include <sys/types.h>

#include <string>
#include <variant>
#include <vector>

namespace vt::platform {

struct IsolationRefused {
  std::string reason;       // "unshare: Operation not permitted", "exec: No such file or directory"
  bool namespaces = false;  // the namespaces could not be had (else the program did not start)
};

struct Isolation {
  std::vector<std::string> loopbackAddresses;  // further IPv4 addresses for lo ("127.0.0.5")
  // Files seen in place of others inside, {file, in place of}: ("passwd", "/etc/passwd").
  std::vector<std::pair<std::string, std::string>> fileBinds;
};

// program is a name looked up in PATH or a path; argv[0] is the program. Gives the process id,
// or why no process runs.
std::variant<pid_t, IsolationRefused> startIsolatedProcess(
    const std::string& program, const std::vector<std::string>& arguments,
    const Isolation& isolation = {});

}  // namespace vt::platform
