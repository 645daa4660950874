#pragma once
// The simulator's wire: one request and one reply per connection on the simulator's Unix socket.
// A frame is a 4-byte big-endian length and that many bytes of an XML property list holding a
// dictionary. A request names its operation under "Request"; its other keys are the arguments.
// What each request holds is in sim_requests.h; call<R>() sends one of them.

#include <optional>
#include <string>

#include "foundation/value.h"
#include "platform/simulator/sim_wire_codec.h"

namespace vt::platform::simulator {

// Frames longer than this are refused on both sides.
inline constexpr std::size_t kMaxFrame = 4 * 1024 * 1024;
// The key of a request's name.
inline constexpr std::string_view kRequestKey = "Request";

bool writeFrame(int fd, const Dict& message);
// None on a closed or broken connection, an oversized frame or a payload that is no dictionary.
std::optional<Dict> readFrame(int fd);

// The client side: connects for each request.
class SimChannel {
 public:
  explicit SimChannel(std::string socketPath) : socketPath_(std::move(socketPath)) {}
  const std::string& socketPath() const { return socketPath_; }
  // The reply; none when the simulator cannot be reached or broke off.
  std::optional<Dict> request(const std::string& operation, Dict arguments = {}) const;

 private:
  std::string socketPath_;
};

// One request of the vocabulary (sim_requests.h) and its decoded reply; none when the simulator
// cannot be reached or broke off.
template <class R>
std::optional<typename R::Reply> call(const SimChannel& channel,
                                      const typename R::Request& request = {}) {
  std::optional<Dict> reply = channel.request(std::string(R::kName), wire::encode(request));
  if (!reply) return std::nullopt;
  return wire::decode<typename R::Reply>(*reply);
}

}  // namespace vt::platform::simulator
