#pragma once
// The datagram exchange on the simulator: the request goes to the machine the simulator hosts at
// that address, which answers as its SNMP agent would. No port is opened, so no privilege is
// needed; with no machine at the address the wait passes on the process clock, as on a network.

#include "platform/datagram.h"
#include "platform/simulator/sim_channel.h"

namespace vt::platform::simulator {

class SimDatagramExchange : public DatagramExchange {
 public:
  explicit SimDatagramExchange(SimChannel channel) : channel_(std::move(channel)) {}
  DatagramOutcome exchange(const char* host, const char* service,
                           std::span<const std::uint8_t> request, std::span<std::uint8_t> reply,
                           std::chrono::milliseconds wait, std::size_t& received) override;

 private:
  SimChannel channel_;
};

}  // namespace vt::platform::simulator
