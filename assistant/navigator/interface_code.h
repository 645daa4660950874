#pragma once
// The interface code of a model (VTInterfaceCode, 0 to 24): which of the five interfaces it has.
// It is 6 x group + kind: group 0 USB and Ethernet, 1 USB alone, 2 Ethernet alone, 3 neither;
// kind 1 wireless LAN and Bluetooth, 2 Bluetooth and wireless option, 3 wireless LAN, 4 wireless
// option, 5 Bluetooth, 6 none. Wireless LAN together with the wireless option is code 0.

#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

inline constexpr int kInterfaceCodeUSBOnly = 12;

int interfaceCode(bool usb, bool ethernet, bool wirelessLAN, bool bluetooth, bool wirelessOption);
// The code of a model dictionary of the catalog.
int interfaceCodeOfModel(const Dict& model);
// isIFType: the code of a model of the medium (a model the medium does not describe has USB only).
int isIFType(const std::string& modelName);
// checkIF: the code all the models share, else 0; the first model's code for fewer than two.
int checkIF(const std::vector<std::string>& modelNames);

}  // namespace vt
