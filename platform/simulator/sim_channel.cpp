#include "platform/simulator/sim_channel.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/plist.h"

namespace vt::platform::simulator {
namespace {

bool sendAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool receiveAll(int fd, char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::recv(fd, bytes, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool writeFrame(int fd, const Dict& message) {
  std::string payload = toXmlPlist(Value(message));
  if (payload.size() > kMaxFrame) return false;
  auto n = static_cast<std::uint32_t>(payload.size());
  char header[4] = {static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 8), static_cast<char>(n)};
  return sendAll(fd, header, 4) && sendAll(fd, payload.data(), payload.size());
}

std::optional<Dict> readFrame(int fd) {
  unsigned char header[4];
  if (!receiveAll(fd, reinterpret_cast<char*>(header), 4)) return std::nullopt;
  std::size_t n = (std::size_t{header[0]} << 24) | (std::size_t{header[1]} << 16) |
                  (std::size_t{header[2]} << 8) | header[3];
  if (n > kMaxFrame) return std::nullopt;
  std::string payload(n, '\0');
  if (!receiveAll(fd, payload.data(), n)) return std::nullopt;
  std::optional<Value> value = parsePlist(payload);
  if (!value || !value->asDict()) return std::nullopt;
  return *value->asDict();
}

std::optional<Dict> SimChannel::request(const std::string& operation, Dict arguments) const {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socketPath_.empty() || socketPath_.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<Dict> reply;
  arguments.set(std::string(kRequestKey), operation);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      writeFrame(fd, arguments)) {
    reply = readFrame(fd);
  }
  ::close(fd);
  return reply;
}

}  // namespace vt::platform::simulator
