#pragma once
// Local stream sockets by path, reachable by their owner only.

#include <string>

namespace vt {

// A listening socket at path (a socket left there before is removed), the file its owner's alone
// (mode 0600); -1 when it cannot be made. The caller closes it and removes the file.
int listenOnUnixSocket(const std::string& path, int backlog);
// A connected socket to the listener at path; -1 when none listens there.
int connectToUnixSocket(const std::string& path);
// True when the connected peer runs as this process's user.
bool peerIsThisUser(int fd);

}  // namespace vt
