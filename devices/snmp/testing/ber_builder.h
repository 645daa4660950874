#pragma once
// Hand-made BER for the tests' crafted replies, and a decoded view of the requests a test peer
// received.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "devices/snmp/snmp_records.h"
#include "foundation/value.h"

namespace vt::testing {

// Tag, minimal length, content.
Data ber(std::uint8_t tag, const Data& content);
Data berInteger(std::int64_t value, std::uint8_t tag = kVTSNMPTagInteger);
Data berOctets(std::string_view bytes, std::uint8_t tag = kVTSNMPTagOctetString);
Data berOid(std::initializer_list<std::uint32_t> arcs);
Data berOid(const std::vector<std::uint16_t>& arcs);
Data berNull();
Data joined(std::initializer_list<Data> parts);
Data berBinding(const Data& name, const Data& value);
// A whole message: version 0, the community, a PDU of the tag with its fields and bindings.
Data berMessage(std::uint32_t requestId, std::int64_t errorStatus, std::int64_t errorIndex,
                const std::vector<Data>& bindings, std::uint8_t pduTag = 0xA2,
                std::string_view community = "rerariza");

// A request as the peer saw it.
struct ReceivedRequest {
  bool decoded = false;
  std::string community;
  std::uint64_t pduType = 0;
  std::uint32_t requestId = 0;
  std::vector<std::vector<std::uint16_t>> names;
};
ReceivedRequest decodeRequest(const Data& bytes);

}  // namespace vt::testing
