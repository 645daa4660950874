#pragma once
// A hostile SNMP peer for tests: binds one loopback address at port 161 and answers every
// request with whatever the test crafts, including replies no real agent sends (another
// request-id, malformed bytes, more bindings than asked) and replies from a stranger's socket.
// It records every request it receives. Needs root (port 161).

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/value.h"

namespace vt::testing {

struct CraftedReply {
  Data bytes;
  bool fromStranger = false;  // sent from another socket (127.0.0.1, another port)
};

class UdpResponder {
 public:
  // Given the request and how many came before it, the replies to send, in order.
  using Craft = std::function<std::vector<CraftedReply>(const Data& request, int index)>;

  UdpResponder(const std::string& address, Craft craft);
  ~UdpResponder();
  UdpResponder(const UdpResponder&) = delete;
  UdpResponder& operator=(const UdpResponder&) = delete;

  bool bound() const { return socket_ >= 0; }
  std::vector<Data> requests() const;

 private:
  void serve();

  Craft craft_;
  int socket_ = -1;
  int stranger_ = -1;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::vector<Data> requests_;
  std::thread thread_;
};

}  // namespace vt::testing
