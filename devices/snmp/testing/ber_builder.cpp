/*
 * Builds BER from the inside out: a length stands before its content, so each piece is finished as
 * bytes before ber() wraps it, and berMessage makes the integer fields and binding list first,
 * then the PDU, then the outer sequence. Encoding is done by hand here, while decodeRequest goes
 * the other way through the codec's VTSNMPDecodePdu. The functions share no state.
 */
#include "devices/snmp/testing/ber_builder.h"

#include <array>

#include "devices/snmp/snmp_codec.h"

namespace vt::testing {

// Content below 0x80 bytes gets one length byte, up to 0xFF the form 81 nn, and above that 82 hh
// ll, so 300 bytes give 82 01 2C. At most two length bytes are written, so content must stay below
// 65536 bytes.
Data ber(std::uint8_t tag, const Data& content) {
  Data out{tag};
  std::size_t n = content.size();
  if (n >= 0x100) {
    out.insert(out.end(), {0x82, static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)});
  } else if (n >= 0x80) {
    out.insert(out.end(), {0x81, static_cast<std::uint8_t>(n)});
  } else {
    out.push_back(static_cast<std::uint8_t>(n));
  }
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

// Works on the low 32 bits of value. 128 starts as 00 00 00 80 and ends as 00 80, because without
// the last zero it would read as negative; -1 shrinks to a single FF.
Data berInteger(std::int64_t value, std::uint8_t tag) {
  Data content;
  auto v = static_cast<std::int32_t>(value);
  for (int k = 3; k >= 0; --k)
    content.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * k)));
  // Drop leading bytes that only repeat the sign.
  while (content.size() > 1 && ((content[0] == 0x00 && !(content[1] & 0x80)) ||
                                (content[0] == 0xFF && (content[1] & 0x80)))) {
    content.erase(content.begin());
  }
  return ber(tag, content);
}

Data berOctets(std::string_view bytes, std::uint8_t tag) {
  return ber(tag, Data(bytes.begin(), bytes.end()));
}

// Arcs are narrowed to 16 bits, so each must be at most 65535.
Data berOid(std::initializer_list<std::uint32_t> arcs) {
  return berOid(std::vector<std::uint16_t>(arcs.begin(), arcs.end()));
}

Data berOid(const std::vector<std::uint16_t>& a) {
  // The first two arcs share one byte, so at least two are required: 1.3 gives 43.
  Data content{static_cast<std::uint8_t>(40 * a[0] + a[1])};
  for (std::size_t j = 2; j < a.size(); ++j) {
    // Groups of 7 bits, lowest first and each higher one put in front with its top bit set: 2435
    // is 19 * 128 + 3 and becomes 93 03.
    Data groups{static_cast<std::uint8_t>(a[j] & 0x7F)};
    for (std::uint32_t rest = a[j] >> 7u; rest > 0; rest >>= 7) {
      groups.insert(groups.begin(), static_cast<std::uint8_t>(0x80 | (rest & 0x7F)));
    }
    content.insert(content.end(), groups.begin(), groups.end());
  }
  return ber(kVTSNMPTagObjectIdentifier, content);
}

Data berNull() {
  return {kVTSNMPTagNull, 0x00};
}

Data joined(std::initializer_list<Data> parts) {
  Data out;
  for (const Data& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Data berBinding(const Data& name, const Data& value) {
  return ber(kVTSNMPTagSequence, joined({name, value}));
}

Data berMessage(std::uint32_t requestId, std::int64_t errorStatus, std::int64_t errorIndex,
                const std::vector<Data>& bindings, std::uint8_t pduTag,
                std::string_view community) {
  Data list;
  for (const Data& b : bindings) list.insert(list.end(), b.begin(), b.end());
  // Going through a signed 32-bit value makes a request-id above 0x7FFFFFFF negative: 0xFFFFFFFF
  // goes out as the single content byte FF.
  Data pdu =
      ber(pduTag, joined({berInteger(static_cast<std::int32_t>(requestId)), berInteger(errorStatus),
                          berInteger(errorIndex), ber(kVTSNMPTagSequence, list)}));
  return ber(kVTSNMPTagSequence, joined({berInteger(0), berOctets(community), pdu}));
}

ReceivedRequest decodeRequest(const Data& bytes) {
  std::array<std::array<std::uint16_t, kVTSNMPMaxArcs>, kVTSNMPMaxBindings> arcs{};
  std::array<oidm, kVTSNMPMaxBindings> names{};
  std::array<VTSNMPOctetBuffer, kVTSNMPMaxBindings> views{};
  std::array<std::uint8_t, kVTSNMPValueAreaSize> area{};
  VTSNMPPdu pdu;
  pdu.bindingCount = kVTSNMPMaxBindings;
  for (int i = 0; i < kVTSNMPMaxBindings; ++i) {
    names[i] = oidm{kVTSNMPMaxArcs, 0, arcs[i].data()};
    // Every binding gets the same value area; the values may overlap there because only the names
    // are read after decoding.
    views[i] = VTSNMPOctetBuffer{0, kVTSNMPValueAreaSize, area.data()};
    pdu.bindings[i].name = &names[i];
    pdu.bindings[i].octets = &views[i];
  }
  ReceivedRequest request;
  request.decoded = VTSNMPDecodePdu(pdu, bytes.data(), bytes.size()) == kVTSNMPSuccess;
  if (!request.decoded) return request;
  request.community.assign(reinterpret_cast<const char*>(pdu.community), pdu.communityLength);
  request.pduType = pdu.pduType;
  request.requestId = static_cast<std::uint32_t>(pdu.requestId);
  for (std::uint64_t i = 0; i < pdu.bindingCount; ++i) {
    request.names.emplace_back(arcs[i].begin(), arcs[i].begin() + names[i].count);
  }
  return request;
}

}  // namespace vt::testing
