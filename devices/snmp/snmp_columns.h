#pragma once
// The column value functions: each stores one decoded binding in the result dictionary under the
// column's key, added only when the key is absent. They return 0 when the binding had the
// expected type, 1 otherwise.

#include "devices/snmp/snmp_records.h"

namespace vt {

// OCTET STRING only: the bytes up to the first zero byte as UTF-8 text; an empty text when they
// are not valid UTF-8.
int VTSNMPColumnString(Dict& result, const VtTableColumn& column, const VTSNMPVarBind& binding,
                       int reserved);
// INTEGER only (Counter, Gauge and TimeTicks are refused): a signed 32-bit number.
int VTSNMPColumnInteger(Dict& result, const VtTableColumn& column, const VTSNMPVarBind& binding,
                        int reserved);
// INTEGER as 8 bytes of the 64-bit field, least significant first; OCTET STRING as its bytes.
int VTSNMPColumnData(Dict& result, const VtTableColumn& column, const VTSNMPVarBind& binding,
                     int reserved);

}  // namespace vt
