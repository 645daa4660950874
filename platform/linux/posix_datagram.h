#pragma once
// The DatagramExchange of the programs: a non-blocking POSIX UDP socket, numeric-only address
// resolution, poll for the writable and readable waits, one datagram each way.

#include "platform/datagram.h"

namespace vt::platform {

class PosixDatagramExchange : public DatagramExchange {
 public:
  DatagramOutcome exchange(const char* host, const char* service,
                           std::span<const std::uint8_t> request, std::span<std::uint8_t> reply,
                           std::chrono::milliseconds wait, std::size_t& received) override;
};

}  // namespace vt::platform
