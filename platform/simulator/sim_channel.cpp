/*
 * Carries one request and its reply over a fresh non-blocking Unix socket. The deadline is fixed
 * once, when the request starts, and is handed to connecting, writing and reading, so the three
 * share one time budget. Sending and receiving try the socket first and wait only when it would
 * block. A failure comes back as false or no value, without telling which step failed.
 */
#include "platform/simulator/sim_channel.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/clock.h"
#include "foundation/log.h"
#include "foundation/plist.h"

namespace vt::platform::simulator {
namespace {

// The longest single wait for the socket; the deadline is checked between them on vt::clock().
constexpr auto kWaitSlice = std::chrono::milliseconds(50);

// Waits until the socket is ready for events (or broken); false once the deadline has passed.
bool waitFor(int fd, short events, TimePoint deadline) {
  for (;;) {
    TimePoint now = clock().now();
    if (now >= deadline) return false;
    // At least 1 ms, because a remainder below that is cut to 0, with which poll would return at
    // once and the loop would spin. With 120 ms left the waits are about 50, 50 and 20 ms.
    auto slice = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                            std::chrono::milliseconds(1), std::chrono::milliseconds(kWaitSlice));
    pollfd p{fd, events, 0};
    int n = ::poll(&p, 1, static_cast<int>(slice.count()));
    // A hang-up or socket error also counts as ready; the caller's next send or recv then reports
    // it.
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

bool sendAll(int fd, const char* bytes, std::size_t size, TimePoint deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would
    // end the process. MSG_DONTWAIT keeps the call from blocking past the deadline even on a
    // blocking descriptor.
    ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLOUT, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool receiveAll(int fd, char* bytes, std::size_t size, TimePoint deadline) {
  while (size > 0) {
    ssize_t n = ::recv(fd, bytes, size, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitFor(fd, POLLIN, deadline)) return false;
      continue;
    }
    // Zero means the peer closed its end; before the last byte that is a failure.
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Connects the non-blocking socket; a simulator whose queue is full is asked again until the
// deadline.
bool connectBy(int fd, const sockaddr_un& address, TimePoint deadline) {
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    if (errno == EINTR) continue;
    // On a Unix socket EAGAIN means the listener's queue is full, so only that is retried; other
    // errors, such as a missing socket file, fail at once.
    if (errno != EAGAIN || clock().now() >= deadline) return false;
    clock().sleepFor(std::chrono::milliseconds(10));
  }
}

}  // namespace

bool writeFrame(int fd, const Dict& message, TimePoint deadline) {
  std::string payload = toXmlPlist(Value(message));
  // Checked before the header goes out, so an oversized message sends nothing.
  if (payload.size() > kMaxFrame) return false;
  auto n = static_cast<std::uint32_t>(payload.size());
  // Highest byte first: a length of 70000 goes out as 0, 1, 17, 112.
  char header[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 8), static_cast<char>(n)};
  return sendAll(fd, header, 4, deadline) && sendAll(fd, payload.data(), payload.size(), deadline);
}

std::optional<Dict> readFrame(int fd, TimePoint deadline) {
  unsigned char header[4];
  if (!receiveAll(fd, reinterpret_cast<char*>(header), 4, deadline)) return std::nullopt;
  std::size_t n = (std::size_t{header[0]} << 24) | (std::size_t{header[1]} << 16) |
                  (std::size_t{header[2]} << 8) | header[3];
  if (n > kMaxFrame) {
    logFormat("! simulator frame of %zu bytes refused", n);
    return std::nullopt;
  }
  // The buffer grows by what arrives, a slice at a time, not by what the header announces.
  constexpr std::size_t kSlice = 64 * 1024;
  std::string payload;
  while (payload.size() < n) {
    std::size_t have = payload.size();
    // A frame of 150000 bytes is read as 65536, 65536 and 18928.
    std::size_t more = std::min(kSlice, n - have);
    payload.resize(have + more);
    if (!receiveAll(fd, payload.data() + have, more, deadline)) return std::nullopt;
  }
  std::optional<Value> value = parsePlist(payload);
  if (!value || !value->asDict()) return std::nullopt;
  return *value->asDict();
}

std::optional<Dict> SimChannel::request(const std::string& operation, Dict arguments,
                                        Duration timeout) const {
  const TimePoint deadline = clock().now() + timeout;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that fills sun_path is refused too, since the zeroed address must keep one byte as the
  // terminator that memcpy does not copy.
  if (socketPath_.empty() || socketPath_.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return std::nullopt;
  std::optional<Dict> reply;
  arguments.set(std::string(kRequestKey), operation);
  if (connectBy(fd, address, deadline) && writeFrame(fd, arguments, deadline)) {
    reply = readFrame(fd, deadline);
  }
  ::close(fd);
  return reply;
}

}  // namespace vt::platform::simulator
