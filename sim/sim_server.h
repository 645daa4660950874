#pragma once
// Serves a Simulator on a Unix socket: one request and one reply per connection (the frames of
// platform/simulator/sim_channel.h), each connection on a thread of its own, so a client that
// breaks off mid-request, sends a bad frame or nothing at all costs only its own connection.
// At most kMaxServedConnections are served at once; the next waits in the listening queue.
// Out of descriptors, one connection is refused and the server goes on.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>

#include "sim/simulator.h"

namespace vt::sim {

class SimServer {
 public:
  explicit SimServer(Simulator& simulator) : simulator_(simulator) {}
  ~SimServer();

  // Binds and listens at the path (a stale socket file there is replaced); false on failure.
  bool listen(const std::string& socketPath);
  // Accepts connections until stop() or a "Stop" request; then ends every open connection and
  // returns when their threads are done.
  void run();
  // Safe in a signal handler: an atomic store and shutdown() of the listening socket.
  void stop();

 private:
  // Whether fewer than the most connections are served; waits a slice for one to end.
  bool roomForAConnection();
  void start(int fd);
  void serve(int fd);
  void answer(int fd);

  Simulator& simulator_;
  std::string path_;
  int listenFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable idle_;
  int open_ = 0;
  std::set<int> connections_;  // under mutex_
};

}  // namespace vt::sim
