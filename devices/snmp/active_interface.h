#pragma once
// A network machine's "ActiveIF" object (kVTActiveIFOID) read over SNMP: how the machine is
// connected. Blocking (up to 3 tries per address); runs off the GUI thread.

#include <string>

#include "foundation/value.h"

namespace vt {

// The value of the first of the record's addresses that answers, 0 when none does. The community
// is chosen for the machine: the default one for the maker's own machines (USB_MFG equal to
// brandCompany), the other one for the rest. Its requests carry that community without changing
// the one in force, so reads of several machines may run at once.
int readActiveInterface(const Dict& device, const std::string& brandCompany);

}  // namespace vt
