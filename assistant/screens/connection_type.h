#pragma once
// The connection type the user picked: written by the navigator, read by the device screen.

namespace vt {

enum VTConnectionType : int {
  VTConnectionTypeWirelessLAN = 0,
  VTConnectionTypeWiredLAN = 1,
  VTConnectionTypeUSB = 2,
  VTConnectionTypeBluetooth = 3,
  VTConnectionTypeWirelessOption = 4,
};

VTConnectionType currentConnectionType();
void setCurrentConnectionType(VTConnectionType type);
// Wireless LAN or the wireless option board.
inline bool isWirelessKind(VTConnectionType type) {
  return type == VTConnectionTypeWirelessLAN || type == VTConnectionTypeWirelessOption;
}

}  // namespace vt
