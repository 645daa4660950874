#pragma once
// One SNMP exchange: encode the record, send one datagram to port 161 of a numeric address, wait
// for one reply and decode it into the same record. No retransmission.

#include "devices/snmp/snmp_records.h"

namespace vt {

// Returns 0 on success; 1 when host is not a numeric address or no socket could be set up (no
// traffic); 5 when the record cannot be encoded, no reply came within the waits (2 seconds to
// send, 2 seconds for the reply) or the reply is malformed.
int VTSNMPTransact(VTSNMPPdu& pdu, const char* host);

}  // namespace vt
