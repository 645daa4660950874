#pragma once
// The fixed-size records of the SNMP version 1 engine: object-identifier buffers, octet views,
// variable bindings, the message record and the request tables. The caller owns every buffer a
// record points at; one request or reply carries at most kVTSNMPMaxBindings bindings.

#include <cstddef>
#include <cstdint>

#include "foundation/value.h"

namespace vt {

inline constexpr int kVTSNMPMaxBindings = 20;
// Arcs of one request-table name buffer (512 bytes).
inline constexpr int kVTSNMPMaxArcs = 256;
// All octet values of one request or reply share one area of this size.
inline constexpr std::size_t kVTSNMPValueAreaSize = 1500;
inline constexpr int kVTSNMPOctetDescriptorCount = 50;
// The encode and receive buffers; at most kVTSNMPMaxDatagram bytes are received.
inline constexpr std::size_t kVTSNMPBufferSize = 1536;
inline constexpr std::size_t kVTSNMPMaxDatagram = 1500;

// ASN.1 tags the engine knows.
inline constexpr std::uint8_t kVTSNMPTagBoolean = 0x01;
inline constexpr std::uint8_t kVTSNMPTagInteger = 0x02;
inline constexpr std::uint8_t kVTSNMPTagOctetString = 0x04;
inline constexpr std::uint8_t kVTSNMPTagNull = 0x05;
inline constexpr std::uint8_t kVTSNMPTagObjectIdentifier = 0x06;
inline constexpr std::uint8_t kVTSNMPTagSequence = 0x30;
inline constexpr std::uint8_t kVTSNMPTagIpAddress = 0x40;
inline constexpr std::uint8_t kVTSNMPTagCounter = 0x41;
inline constexpr std::uint8_t kVTSNMPTagGauge = 0x42;
inline constexpr std::uint8_t kVTSNMPTagTimeTicks = 0x43;
inline constexpr std::uint8_t kVTSNMPTagOpaque = 0x44;

inline constexpr std::uint64_t kVTSNMPGetRequest = 0;
inline constexpr std::uint64_t kVTSNMPGetResponse = 2;
inline constexpr std::uint64_t kVTSNMPSetRequest = 3;

// Result codes of the codec and the transaction.
inline constexpr int kVTSNMPSuccess = 0;
inline constexpr int kVTSNMPAddressOrSocketFailure = 1;
inline constexpr int kVTSNMPEncodingOrReplyFailure = 5;

// An object-identifier buffer. Before decoding, count is the capacity in arcs; afterwards the
// number of arcs decoded. length is the number of arcs of the name as requested (what the
// encoder sends); the decoder never writes it.
struct oidm {
  std::uint16_t count = 0;
  std::uint16_t length = 0;
  std::uint16_t* arcs = nullptr;
};

// A view of one octet value inside the request's value area.
struct VTSNMPOctetBuffer {
  std::uint16_t length = 0;
  std::uint16_t capacity = 0;
  std::uint8_t* data = nullptr;
};

struct VTSNMPVarBind {
  std::uint64_t type = kVTSNMPTagNull;  // the value's whole tag byte
  oidm* name = nullptr;
  std::uint64_t integer = 0;  // a 32-bit two's-complement value, zero-extended
  VTSNMPOctetBuffer* octets = nullptr;
  oidm* oidValue = nullptr;         // receives an OBJECT IDENTIFIER value; none unless supplied
  std::uint16_t encodedLength = 0;  // encoder scratch: the length of the binding's content
  std::uint32_t index = 0;          // the binding's position in the request
};

struct VTSNMPPdu {
  std::uint64_t version = 0;
  std::uint16_t communityLength = 0;
  const std::uint8_t* community = nullptr;
  std::uint64_t pduType = 0;
  std::uint64_t requestId = 0;
  std::uint64_t errorStatus = 0;
  std::uint64_t errorIndex = 0;
  std::uint64_t bindingCount = 0;
  VTSNMPVarBind bindings[kVTSNMPMaxBindings];
};

// One request entry: the tag expected for the object (used by SetRequest) and its name.
struct VtOID {
  std::int32_t type = 0;
  oidm name;
};

struct VtTableColumn;
// Stores the binding's value in the result under the column's key: 0 stored, 1 type mismatch.
using VTSNMPColumnFunction = int (*)(Dict& result, const VtTableColumn& column,
                                     const VTSNMPVarBind& binding, int reserved);

struct VtTableColumn {
  const char* key = nullptr;  // zero-terminated UTF-8; the key of the result dictionary
  VTSNMPColumnFunction valueFunction = nullptr;
};

struct VtTableDesc {
  VtOID* entries = nullptr;
  std::int32_t count = 0;
  VtTableColumn* columns = nullptr;  // one per entry, in the same order
  // The community the table's requests carry; the one in force when null. The text is kept by
  // reference for the length of the call.
  const char* community = nullptr;
};

}  // namespace vt
