/*
 * Turns a datagram exchange into one simulator request, after checking that the host is a numeric
 * address, and cuts the answer to the caller's buffer.
 */
#include "platform/simulator/sim_datagram.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "foundation/clock.h"
#include "platform/simulator/sim_requests.h"

namespace vt::platform::simulator {

DatagramOutcome SimDatagramExchange::exchange(const char* host, const char* service,
                                              std::span<const std::uint8_t> request,
                                              std::span<std::uint8_t> reply,
                                              std::chrono::milliseconds wait,
                                              std::size_t& received) {
  received = 0;
  // Large enough for IPv6. The parsed bytes are not used: the call only checks the text, so host
  // names are refused.
  unsigned char address[16];
  if (!host || !service ||
      (inet_pton(AF_INET, host, address) != 1 && inet_pton(AF_INET6, host, address) != 1)) {
    return DatagramOutcome::AddressOrSocket;
  }
  std::optional<wire::SNMP::Reply> answer = call<wire::SNMP>(
      channel_, {.host = host, .service = service, .data = Data(request.begin(), request.end())});
  if (!answer) return DatagramOutcome::AddressOrSocket;
  const std::optional<Data>& bytes = answer->data;
  // Silence is reported as Exchanged with received still 0, so callers must look at both.
  if (!bytes) {
    clock().sleepFor(wait);  // nobody answers
    return DatagramOutcome::Exchanged;
  }
  // A longer answer loses its end: 600 bytes for a buffer of 484 give 484.
  received = std::min(bytes->size(), reply.size());
  if (received > 0) std::memcpy(reply.data(), bytes->data(), received);
  return DatagramOutcome::Exchanged;
}

}  // namespace vt::platform::simulator
