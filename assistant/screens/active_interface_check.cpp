/*
 * Asks a machine over SNMP which network interface is active and judges whether that number fits
 * the connection type the user picked. The community is set first, then the addresses are tried in
 * list order until one read ends without a connection error; that value is final, even when it is
 * 0. No connection type accepts 0, so a machine that never answers fails the check.
 */
#include "assistant/screens/active_interface_check.h"

#include <chrono>
#include <cstdint>

#include "devices/device/device_keys.h"
#include "devices/snmp/snmp_columns.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/snmp_table.h"
#include "foundation/clock.h"

namespace vt {
namespace {

constexpr int kTries = 3;
constexpr auto kTryPause = std::chrono::milliseconds(20);

std::optional<int> readFrom(const std::string& address) {
  // The count 14 passed to oidm below must match the arcs written here, the closing 0 included.
  std::uint16_t arcs[kVTSNMPMaxArcs] = {1, 3, 6, 1, 4, 1, 2435, 2, 4, 4, 1240, 1, 2, 0};
  VtOID entry;
  entry.type = kVTSNMPTagInteger;
  entry.name = oidm{kVTSNMPMaxArcs, 14, arcs};
  VtTableColumn column{"ActiveIF", VTSNMPColumnInteger};
  VtTableDesc table{&entry, 1, &column};
  std::uint8_t connectionError = 0;
  std::optional<Dict> result = VTSNMPGetWithTableDesc(table, address.c_str(), connectionError);
  // Only a connection error leads to another try; an answer without a result counts as 0 and ends
  // the search.
  if (connectionError != 0) return std::nullopt;
  return static_cast<int>(result ? result->integer("ActiveIF") : 0);
}

}  // namespace

int readActiveInterface(const Dict& device, const std::string& brandCompany) {
  if (device.text(kVTDeviceUSBMFG) == brandCompany) {
    VTSNMPUseDefaultCommunity();
  } else {
    VTSNMPUseOrvoCommunity();
  }
  const Array* addresses = device.array(kVTDeviceIPAddressList);
  if (!addresses) return 0;
  for (const Value& address : *addresses) {
    const std::string* text = address.asText();
    if (!text) continue;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      if (attempt > 0) clock().sleepFor(kTryPause);
      if (std::optional<int> value = readFrom(*text)) return *value;
    }
  }
  return 0;
}

bool activeInterfaceQualifies(int activeIF, VTConnectionType type) {
  if (type == VTConnectionTypeWiredLAN) return activeIF == 1;
  if (isWirelessKind(type)) return activeIF == 2 || activeIF == 3;
  return false;
}

bool checkDeviceIF(const Dict& device, VTConnectionType type, const std::string& brandCompany) {
  return activeInterfaceQualifies(readActiveInterface(device, brandCompany), type);
}

}  // namespace vt
