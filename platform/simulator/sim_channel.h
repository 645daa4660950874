#pragma once
// The simulator's wire: one request and one reply per connection on the simulator's Unix socket.
// A frame is a 4-byte big-endian length and that many bytes of an XML property list holding a
// dictionary. A request names its operation under "Request"; its other keys are the arguments.
// What each request holds is in sim_requests.h; call<R>() sends one of them.

#include <optional>
#include <string>

#include "foundation/clock.h"
#include "foundation/value.h"
#include "platform/simulator/sim_wire_codec.h"

namespace vt::platform::simulator {

// Frames longer than this are refused on both sides; a frame's bytes are kept as they arrive,
// never reserved by its announced length.
inline constexpr std::size_t kMaxFrame = 4 * 1024 * 1024;
// The connections a simulator serves at once; further ones wait in its queue until one ends.
inline constexpr int kMaxServedConnections = 64;
// How long a request may take, connection and reply included, beyond the waits it asks the
// simulator to make (a bulk read's): a simulator that does not answer by then is a machine that
// did not answer.
inline constexpr Duration kRequestTimeout = std::chrono::seconds(5);
// The key of a request's name.
inline constexpr std::string_view kRequestKey = "Request";

// Both sides give up on a peer that has not taken or sent the whole frame by the deadline
// (vt::clock()).
bool writeFrame(int fd, const Dict& message, TimePoint deadline);
// None on a closed or broken connection, the deadline passed, an oversized frame or a payload
// that is no dictionary (property lists read as every reader reads them, see foundation/plist.h).
std::optional<Dict> readFrame(int fd, TimePoint deadline);

// The client side: connects for each request.
class SimChannel {
 public:
  explicit SimChannel(std::string socketPath) : socketPath_(std::move(socketPath)) {}
  const std::string& socketPath() const { return socketPath_; }
  // The reply; none when the simulator cannot be reached, broke off or did not answer in time.
  std::optional<Dict> request(const std::string& operation, Dict arguments = {},
                              Duration timeout = kRequestTimeout) const;

 private:
  std::string socketPath_;
};

// One request of the vocabulary (sim_requests.h) and its decoded reply; none when the simulator
// cannot be reached or broke off.
template <class R>
std::optional<typename R::Reply> call(const SimChannel& channel,
                                      const typename R::Request& request = {},
                                      Duration timeout = kRequestTimeout) {
  std::optional<Dict> reply = channel.request(std::string(R::kName), wire::encode(request), timeout);
  if (!reply) return std::nullopt;
  return wire::decode<typename R::Reply>(*reply);
}

}  // namespace vt::platform::simulator
