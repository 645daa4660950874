#pragma once
// The rows of the connection-type screen: which interfaces an interface code offers, top to
// bottom, and what each row shows and stands for.

#include <string>
#include <vector>

#include "assistant/screens/connection_type.h"

namespace vt {

struct ConnectionTypeRow {
  const char* titleKey;
  const char* imageFormat;  // "%@" stands for the medium's images folder
  VTConnectionType type;
  const char* usageValue;
};

inline const ConnectionTypeRow kRowWirelessLAN{"INST_TXT_WIFI", "%@/wirelessLan.png",
                                               VTConnectionTypeWirelessLAN, "WiFi"};
inline const ConnectionTypeRow kRowWiredLAN{"INST_TXT_ETHERNET", "%@/wiredLan.png",
                                            VTConnectionTypeWiredLAN, "LAN"};
inline const ConnectionTypeRow kRowUSB{"INST_TXT_USB", "%@/usb.png", VTConnectionTypeUSB, "USB"};
inline const ConnectionTypeRow kRowBluetooth{"INST_TXT_BLUETOOTH", "%@/bluetooth.png",
                                             VTConnectionTypeBluetooth, "Bluetooth"};
inline const ConnectionTypeRow kRowWirelessOption{"INST_TXT_WIFI_Option", "%@/wirelessLan.png",
                                                  VTConnectionTypeWirelessOption, "WiFi Option"};

std::vector<ConnectionTypeRow> connectionTypeRows(int interfaceCode);
// The height of one radio cell for that many rows (the width is 400).
int connectionTypeCellHeight(std::size_t rows);
// chooseDeviceType: the type whose title text the selected row shows, compared in the order
// wireless LAN, Bluetooth, USB, wired LAN, wireless option; wired LAN when none matches.
VTConnectionType connectionTypeForTitle(const std::string& title);

}  // namespace vt
