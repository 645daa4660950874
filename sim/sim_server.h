#pragma once
// Serves a Simulator on a Unix socket: one request and one reply per connection (the frames of
// platform/simulator/sim_channel.h), each connection on a thread of its own, so a client that
// breaks off mid-request costs only its own connection.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>

#include "sim/simulator.h"

namespace vt::sim {

class SimServer {
 public:
  explicit SimServer(Simulator& simulator) : simulator_(simulator) {}
  ~SimServer();

  // Binds and listens at the path (a stale socket file there is replaced); false on failure.
  bool listen(const std::string& socketPath);
  // Accepts connections until stop() or a "Stop" request; returns when no connection is open.
  void run();
  // Safe in a signal handler: an atomic store and shutdown() of the listening socket.
  void stop();

 private:
  void serve(int fd);

  Simulator& simulator_;
  std::string path_;
  int listenFd_ = -1;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::condition_variable idle_;
  int open_ = 0;
};

}  // namespace vt::sim
