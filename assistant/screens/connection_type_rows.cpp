/*
 * Turns an interface code into ordered rows and, in the other direction, a displayed title back
 * into its connection type.
 */
#include "assistant/screens/connection_type_rows.h"

#include "gui/texts.h"

namespace vt {

// Codes 13 to 18 share the rows of the code twelve lower, so 15 gives those of 3. Order matters
// because the screen preselects the first row. Codes without a case, such as 9 or 12, get wireless
// LAN and USB, so the list is never empty.
std::vector<ConnectionTypeRow> connectionTypeRows(int interfaceCode) {
  switch (interfaceCode) {
    case 1:
    case 13:
      return {kRowWirelessLAN, kRowWiredLAN, kRowUSB, kRowBluetooth};
    case 2:
    case 14:
      return {kRowWiredLAN, kRowUSB, kRowWirelessOption, kRowBluetooth};
    case 3:
    case 15:
      return {kRowWirelessLAN, kRowWiredLAN, kRowUSB};
    case 4:
    case 16:
      return {kRowWiredLAN, kRowUSB, kRowWirelessOption};
    case 5:
    case 17:
      return {kRowBluetooth, kRowWiredLAN, kRowUSB};
    case 6:
    case 18:
      return {kRowWiredLAN, kRowUSB};
    case 7:
      return {kRowWirelessLAN, kRowUSB, kRowBluetooth};
    case 8:
      return {kRowUSB, kRowWirelessOption, kRowBluetooth};
    case 10:
      return {kRowUSB, kRowWirelessOption};
    case 11:
      return {kRowBluetooth, kRowUSB};
    case 19:
      return {kRowWirelessLAN, kRowBluetooth};
    case 20:
      return {kRowWirelessOption, kRowBluetooth};
    default:
      return {kRowWirelessLAN, kRowUSB};
  }
}

int connectionTypeCellHeight(std::size_t rows) {
  if (rows <= 2) return 111;
  return rows == 3 ? 78 : 52;
}

VTConnectionType connectionTypeForTitle(const std::string& title) {
  for (const ConnectionTypeRow* row :
       {&kRowWirelessLAN, &kRowBluetooth, &kRowUSB, &kRowWiredLAN, &kRowWirelessOption}) {
    // Titles are localized at each call, so the text must come from the same language to match.
    if (title == gui::localizedString(row->titleKey)) return row->type;
  }
  return VTConnectionTypeWiredLAN;
}

}  // namespace vt
