#pragma once
// One UDP exchange: a request datagram to a numeric address and port, and at most one reply
// from that same address and port within the waits. This is how the SNMP transaction reaches a
// machine; the simulator backend can answer it without privileges.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vt::platform {

enum class DatagramOutcome {
  Exchanged,        // sent; received holds the reply's length, 0 when none came in time
  AddressOrSocket,  // host is not a numeric address, or no usable socket; nothing was sent
};

class DatagramExchange {
 public:
  virtual ~DatagramExchange() = default;
  // Resolves host numerically (host names are refused), waits up to wait for the socket to be
  // writable, sends request, then waits up to wait for one reply of at most reply.size() bytes.
  // Datagrams from any other sender are dropped and the wait goes on.
  virtual DatagramOutcome exchange(const char* host, const char* service,
                                   std::span<const std::uint8_t> request,
                                   std::span<std::uint8_t> reply, std::chrono::milliseconds wait,
                                   std::size_t& received) = 0;
};

// The backend in force for the process (the POSIX one unless another was installed).
DatagramExchange& datagramExchange();
// Installs a backend (nullptr restores the POSIX one); returns the one it replaces.
DatagramExchange* setDatagramExchange(DatagramExchange* backend);

}  // namespace vt::platform
