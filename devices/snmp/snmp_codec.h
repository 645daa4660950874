#pragma once
// The BER codec of the SNMP version 1 engine: the message record to bytes and a reply back into
// the record. It knows only the ASN.1 types SNMP version 1 uses, allocates nothing and never
// reads or writes past the buffers it is given.

#include <cstddef>
#include <cstdint>

#include "devices/snmp/snmp_records.h"

namespace vt {

// Version 0, the community given (the one in force when null), error-status and error-index 0,
// n bindings, each NULL. n is at most kVTSNMPMaxBindings; a larger n is clamped to it.
void VTSNMPInitPdu(VTSNMPPdu& pdu, int n, const char* community = nullptr);

// Writes the message in two passes (measure, then write front to back) and gives its length.
// Returns 0, or 5 when it cannot be encoded: a name of fewer than 2 arcs (or whose first two arcs
// do not fit one byte), a value type that cannot be sent, a value without its buffer, more than
// kVTSNMPMaxBindings bindings, or a message longer than capacity.
int VTSNMPEncodePdu(VTSNMPPdu& pdu, std::uint8_t* output, std::size_t capacity,
                    std::uint16_t& outLength);

// Decodes a reply into a record whose binding slots are attached (name buffers, octet buffers,
// OID-value buffers where wanted); the record's binding count before the call is the number of
// bindings requested. Returns 0, or 5 for a malformed reply: a wrong tag, a length form other
// than the three minimal ones, a length past the end of the bytes, an integer of 0 or more than
// 4 bytes, an arc above 65535, more arcs than a name buffer holds, an OBJECT IDENTIFIER value
// with no buffer, octets that do not fit the value area, or more bindings than requested.
int VTSNMPDecodePdu(VTSNMPPdu& pdu, const std::uint8_t* bytes, std::size_t length);

}  // namespace vt
