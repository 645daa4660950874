#include "sim/sim_server.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/simulator/sim_channel.h"
#include "platform/simulator/sim_requests.h"

namespace vt::sim {

SimServer::~SimServer() {
  stop();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool SimServer::listen(const std::string& socketPath) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socketPath.data(), socketPath.size());
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return false;
  ::unlink(socketPath.c_str());
  // Only this user may reach the simulator: the socket file is the owner's alone, and every
  // connection's peer is checked as well.
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::chmod(socketPath.c_str(), 0600) != 0 || ::listen(listenFd_, 16) != 0) {
    return false;
  }
  path_ = socketPath;
  return true;
}

void SimServer::run() {
  while (!stopping_) {
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;  // the listening socket was shut down
    }
    std::lock_guard lock(mutex_);
    ++open_;
    std::thread([this, fd] { serve(fd); }).detach();
  }
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return open_ == 0; });
}

void SimServer::stop() {
  stopping_ = true;
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
}

void SimServer::serve(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  bool sameUser =
      ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
  std::optional<Dict> request = sameUser ? platform::simulator::readFrame(fd) : std::nullopt;
  if (request) {
    bool stopRequest =
        request->text(platform::simulator::kRequestKey) == platform::simulator::wire::Stop::kName;
    Dict reply = stopRequest ? Dict() : simulator_.handle(*request);
    platform::simulator::writeFrame(fd, reply);  // a client that went away loses only its reply
    if (stopRequest) stop();
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  --open_;
  idle_.notify_all();
}

}  // namespace vt::sim
