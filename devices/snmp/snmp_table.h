#pragma once
// Table-driven requests: a VtTableDesc names the objects to read or write and how each value is
// stored; the result is a dictionary keyed by the column keys, plus "Connection" = "Network" and
// "IPaddress" = the host text. Each operation makes at most two attempts, the second at once, and
// returns the first dictionary obtained. Every attempt clears connectionError first, so afterwards
// it tells the outcome of the last attempt: 1 when the request could not be made or sent, no
// reply came, the reply was malformed or carried another request-id.
//
// A table of more than kVTSNMPMaxBindings entries, and a Set value that is missing, of another
// kind than its entry's type or too long for the value area, are refused before anything is sent
// (connectionError 1, no result), as is a request whose encoding would not fit 1536 bytes.
//
// The reply's names are decoded over the names of the table's entries.

#include <cstdint>
#include <optional>

#include "devices/snmp/snmp_records.h"
#include "foundation/value.h"

namespace vt {

// An SNMP error-status in the reply gives no result and no flag; errorStatus and errorIndex (when
// given) then receive the reply's values. On success they receive 0 and the reply's error-index.
std::optional<Dict> VTSNMPGetWithTableDesc(VtTableDesc& table, const char* host,
                                           std::uint8_t& connectionError,
                                           std::int32_t* errorStatus = nullptr,
                                           std::int32_t* errorIndex = nullptr);

// values maps each column key to the value to write: a number for an INTEGER entry, data or text
// (its UTF-8 bytes, at most 1499) for an OCTET STRING entry. The result holds the reply's echo.
std::optional<Dict> VTSNMPSetWithTableDesc(VtTableDesc& table, const char* host,
                                           std::uint8_t& connectionError, const Dict& values);

}  // namespace vt
