#include "devices/snmp/snmp_transact.h"

#include <chrono>

#include "devices/snmp/snmp_codec.h"
#include "platform/datagram.h"

namespace vt {

int VTSNMPTransact(VTSNMPPdu& pdu, const char* host) {
  constexpr std::chrono::milliseconds kWait(2000);
  std::uint8_t request[kVTSNMPBufferSize] = {};
  std::uint16_t requestLength = 0;
  if (VTSNMPEncodePdu(pdu, request, sizeof request, requestLength) != kVTSNMPSuccess) {
    return kVTSNMPEncodingOrReplyFailure;
  }

  std::uint8_t reply[kVTSNMPBufferSize] = {};
  std::size_t received = 0;
  platform::DatagramOutcome outcome = platform::datagramExchange().exchange(
      host, "161", std::span<const std::uint8_t>(request, requestLength),
      std::span<std::uint8_t>(reply, kVTSNMPMaxDatagram), kWait, received);
  if (outcome != platform::DatagramOutcome::Exchanged) return kVTSNMPAddressOrSocketFailure;

  // An empty receive fails on the first tag byte: a missing reply ends as 5 too.
  const std::uint8_t* community = pdu.community;
  std::uint16_t communityLength = pdu.communityLength;
  int result = VTSNMPDecodePdu(pdu, reply, received);
  // The reply's community is never looked at; keep the record from pointing into this frame.
  pdu.community = community;
  pdu.communityLength = communityLength;
  return result;
}

}  // namespace vt
