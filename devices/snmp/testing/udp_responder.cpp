/*
 * Plays the peer on a thread of its own: serve() polls the main socket, records each datagram,
 * asks craft_ for the replies and sends them back to the sender. The test's thread and the serving
 * thread share requests_ under mutex_ and stop_ as an atomic flag. The craft function runs on the
 * serving thread, so whatever it shares with the test needs its own synchronisation.
 */
#include "devices/snmp/testing/udp_responder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vt::testing {
namespace {

int boundSocket(const std::string& address, std::uint16_t port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  if (inet_pton(AF_INET, address.c_str(), &at.sin_addr) != 1 ||
      bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

UdpResponder::UdpResponder(const std::string& address, Craft craft) : craft_(std::move(craft)) {
  socket_ = boundSocket(address, 161);
  // Port 0 lets the system pick a free port, so these replies come from a port the client did not
  // address.
  stranger_ = boundSocket("127.0.0.1", 0);
  if (socket_ >= 0) thread_ = std::thread([this] { serve(); });
}

UdpResponder::~UdpResponder() {
  stop_ = true;
  // Join before closing, or the thread could still poll a descriptor that is closed or already
  // reused.
  if (thread_.joinable()) thread_.join();
  if (socket_ >= 0) close(socket_);
  if (stranger_ >= 0) close(stranger_);
}

std::vector<Data> UdpResponder::requests() const {
  std::lock_guard<std::mutex> g(mutex_);
  return requests_;
}

void UdpResponder::serve() {
  std::uint8_t buffer[2048];
  while (!stop_) {
    pollfd p{socket_, POLLIN, 0};
    if (poll(&p, 1, 20) <= 0) continue;  // short waits, so that stopping is prompt
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from),
                         &fromLength);
    if (n < 0) continue;
    Data request(buffer, buffer + n);
    int index = 0;
    {
      std::lock_guard<std::mutex> g(mutex_);
      // Taken before the push, so the first request has index 0.
      index = static_cast<int>(requests_.size());
      requests_.push_back(request);
    }
    // The lock is released by now, so the craft function may call requests() without a deadlock.
    for (const CraftedReply& reply : craft_(request, index)) {
      int fd = reply.fromStranger ? stranger_ : socket_;
      sendto(fd, reply.bytes.data(), reply.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from),
             fromLength);
    }
  }
}

}  // namespace vt::testing
