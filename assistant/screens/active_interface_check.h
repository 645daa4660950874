#pragma once
// Whether a network machine is connected the way the user picked: its "ActiveIF" object
// (1.3.6.1.4.1.2435.2.4.4.1240.1.2.0) read over SNMP, 1 for wired LAN, 2 or 3 for the wireless
// kinds. Blocking (up to 3 tries per address); runs off the GUI thread.

#include <string>

#include "assistant/screens/connection_type.h"
#include "foundation/value.h"

namespace vt {

// The value of the first address that answers, 0 when none does. The community is chosen for
// the machine first: the default one for the maker's own machines (USB_MFG equal to
// brandCompany), the other one for the rest.
int readActiveInterface(const Dict& device, const std::string& brandCompany);
bool activeInterfaceQualifies(int activeIF, VTConnectionType type);
// checkDeviceIF
bool checkDeviceIF(const Dict& device, VTConnectionType type, const std::string& brandCompany);

}  // namespace vt
