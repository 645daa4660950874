/*
 * Sends one UDP datagram to a numeric address and waits for one answer from that same address and
 * port. exchange opens a socket for each call, waits until it is writable, sends, and hands over
 * to receiveReply, which drops datagrams from other senders until its deadline. waitReady does the
 * waiting in both directions against a fixed end time. A failure to resolve or open has an outcome
 * of its own; a missing answer is Exchanged with received at 0.
 */
#include "platform/linux/posix_datagram.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vt::platform {
namespace {

using SteadyClock = std::chrono::steady_clock;

// Waits for the socket to become ready for events; false on time-out or error.
bool waitReady(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    // Rounded up, since rounding down would turn a last 0.4 ms into 0 and give up early. Computed
    // anew on each pass, so a signal (EINTR) does not restart the full wait.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, events, 0};
    int r = poll(&p, 1, static_cast<int>(left.count()));
    if (r > 0) return true;
    if (r == 0 || errno != EINTR) return false;
  }
}

bool sameEndpoint(const sockaddr_storage& from, const addrinfo& to) {
  if (from.ss_family != to.ai_family) return false;
  if (to.ai_family == AF_INET) {
    const auto& a = reinterpret_cast<const sockaddr_in&>(from);
    const auto& b = *reinterpret_cast<const sockaddr_in*>(to.ai_addr);
    return a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
  }
  if (to.ai_family == AF_INET6) {
    const auto& a = reinterpret_cast<const sockaddr_in6&>(from);
    const auto& b = *reinterpret_cast<const sockaddr_in6*>(to.ai_addr);
    return a.sin6_port == b.sin6_port &&
           std::memcmp(&a.sin6_addr, &b.sin6_addr, sizeof a.sin6_addr) == 0;
  }
  return false;
}

// Reads the first datagram that comes from the destination before the deadline.
std::size_t receiveReply(int fd, const addrinfo& destination, std::span<std::uint8_t> reply,
                         SteadyClock::time_point deadline) {
  // The deadline stays the same across passes, so datagrams from others cannot stretch the wait.
  while (waitReady(fd, POLLIN, deadline)) {
    sockaddr_storage from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = recvfrom(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                         &fromLength);
    if (n < 0) {
      // A socket reported readable can still have nothing to read, for instance when the kernel
      // drops a datagram with a bad checksum.
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return 0;
    }
    if (sameEndpoint(from, destination)) return static_cast<std::size_t>(n);
    // Anyone on the network can send to this port: only the queried machine is heard.
  }
  return 0;
}

}  // namespace

DatagramOutcome PosixDatagramExchange::exchange(const char* host, const char* service,
                                                std::span<const std::uint8_t> request,
                                                std::span<std::uint8_t> reply,
                                                std::chrono::milliseconds wait,
                                                std::size_t& received) {
  received = 0;
  if (!host || !service) return DatagramOutcome::AddressOrSocket;
  addrinfo hints{};
  // With numeric addresses only, getaddrinfo makes no host name lookup that could block beyond
  // wait.
  hints.ai_flags = AI_NUMERICHOST;
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, service, &hints, &list) != 0 || !list)
    return DatagramOutcome::AddressOrSocket;

  int fd = socket(list->ai_family, list->ai_socktype | SOCK_CLOEXEC, list->ai_protocol);
  if (fd < 0 || fcntl(fd, F_SETFL, O_NONBLOCK) < 0) {
    if (fd >= 0) close(fd);
    freeaddrinfo(list);
    return DatagramOutcome::AddressOrSocket;
  }

  // A time-out here still goes on to sendto, which does not block on this socket. The reply gets a
  // deadline of its own, so a call can take about twice wait.
  waitReady(fd, POLLOUT, SteadyClock::now() + wait);
  // The outcome of the send is not checked: a lost request shows as a missing reply.
  (void)sendto(fd, request.data(), request.size(), 0, list->ai_addr, list->ai_addrlen);
  received = receiveReply(fd, *list, reply, SteadyClock::now() + wait);

  close(fd);
  freeaddrinfo(list);
  return DatagramOutcome::Exchanged;
}

}  // namespace vt::platform
