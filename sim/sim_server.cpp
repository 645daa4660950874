#include "sim/sim_server.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/unix_socket.h"

#include "platform/simulator/sim_channel.h"
#include "platform/simulator/sim_requests.h"

namespace vt::sim {

SimServer::~SimServer() {
  stop();
  if (listenFd_ >= 0) ::close(listenFd_);
  if (!path_.empty()) ::unlink(path_.c_str());
}

bool SimServer::listen(const std::string& socketPath) {
  // Only this user may reach the simulator: the socket file is the owner's alone, and every
  // connection's peer is checked as well.
  listenFd_ = listenOnUnixSocket(socketPath, 16);
  if (listenFd_ < 0) return false;
  path_ = socketPath;
  return true;
}

void SimServer::run() {
  // Kept for the moment the process has no descriptor left: closed, it lets one connection be
  // accepted and closed at once, so that the queue moves on.
  int spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  while (!stopping_) {
    if (!roomForAConnection()) continue;
    int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      start(fd);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    if (errno != EMFILE && errno != ENFILE && errno != ENOBUFS && errno != ENOMEM) break;  // shut down
    logLine("! vtsim: out of descriptors, a connection is refused");
    if (spare >= 0) {
      ::close(spare);
      int refused = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (refused >= 0) ::close(refused);
      spare = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    } else {
      vt::clock().sleepFor(std::chrono::milliseconds(10));
    }
  }
  if (spare >= 0) ::close(spare);
  // Whatever the clients do, the connections end now: their reads and writes fail at once, and
  // a bulk read waiting for its machine gives up.
  simulator_.stopWaiting();
  std::unique_lock lock(mutex_);
  for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
  idle_.wait(lock, [this] { return open_ == 0; });
}

bool SimServer::roomForAConnection() {
  std::unique_lock lock(mutex_);
  // stop() may come from a signal handler, which cannot notify: the wait looks again each slice.
  return idle_.wait_for(lock, std::chrono::milliseconds(50), [this] {
    return open_ < platform::simulator::kMaxServedConnections || stopping_;
  });
}

void SimServer::start(int fd) {
  std::lock_guard lock(mutex_);
  try {
    std::thread([this, fd] { serve(fd); }).detach();
  } catch (const std::system_error&) {
    logLine("! vtsim: no thread for a connection, it is refused");
    ::close(fd);
    return;
  }
  ++open_;
  connections_.insert(fd);
}

void SimServer::stop() {
  stopping_ = true;
  if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
}

void SimServer::serve(int fd) {
  if (peerIsThisUser(fd)) answer(fd);
  std::lock_guard lock(mutex_);
  connections_.erase(fd);
  ::close(fd);
  --open_;
  idle_.notify_all();
}

void SimServer::answer(int fd) {
  namespace channel = platform::simulator;
  // A client sends its request at once; one that sends nothing, too much or something else
  // than a dictionary is told so, and its connection ends.
  std::optional<Dict> request = channel::readFrame(fd, vt::clock().now() + channel::kRequestTimeout);
  Dict reply;
  bool stopRequest = false;
  if (!request) {
    logLine("! vtsim: a connection sent no valid request frame");
    reply = Dict{{"Error", "no valid request frame"}};
  } else {
    stopRequest = request->text(channel::kRequestKey) == channel::wire::Stop::kName;
    try {
      if (!stopRequest) reply = simulator_.handle(*request);
    } catch (const std::exception& e) {  // a request the models cannot take ends only itself
      logFormat("! vtsim: a request failed: %s", e.what());
      reply = Dict{{"Error", std::string("the request failed: ") + e.what()}};
    }
  }
  // A client that went away loses only its reply.
  channel::writeFrame(fd, reply, vt::clock().now() + channel::kRequestTimeout);
  if (stopRequest) stop();
}

}  // namespace vt::sim
