/*
 * Asks a machine's addresses in turn for one integer object, building a one-row, one-column
 * request for each try. Only a connection error leads to another try or to the next address; an
 * answer, even one without a usable value, ends the search.
 */
#include "devices/snmp/active_interface.h"

#include <chrono>
#include <cstdint>
#include <optional>

#include "devices/device/device_keys.h"
#include "devices/snmp/maker_objects.h"
#include "devices/snmp/snmp_columns.h"
#include "devices/snmp/snmp_controller.h"
#include "devices/snmp/snmp_settings.h"
#include "devices/snmp/snmp_table.h"
#include "foundation/clock.h"

namespace vt {
namespace {

constexpr int kTries = 3;
constexpr auto kTryPause = std::chrono::milliseconds(20);
constexpr int kInformationTypeInteger = 1;
constexpr char kColumn[] = "ActiveIF";

std::optional<int> readFrom(const std::string& address, const char* community) {
  // The entry only points at this array, so it must outlive the request.
  std::uint16_t arcs[kVTSNMPMaxArcs] = {};
  VtOID entry;
  entry.name.arcs = arcs;
  VTSNMPController().makeVtOIDWithObjectIDs({kVTActiveIFOID}, {kInformationTypeInteger}, &entry);
  VtTableColumn column{kColumn, VTSNMPColumnInteger};
  VtTableDesc table{&entry, 1, &column, community};
  std::uint8_t connectionError = 0;
  std::optional<Dict> result = VTSNMPGetWithTableDesc(table, address.c_str(), connectionError);
  // None means that nobody answered and invites a retry, whereas a reply without the value counts
  // as 0 and is final.
  if (connectionError != 0) return std::nullopt;
  return static_cast<int>(result ? result->integer(kColumn) : 0);
}

}  // namespace

int readActiveInterface(const Dict& device, const std::string& brandCompany) {
  const VTSNMPCommunitySetting& setting = VTSNMPCommunitySettingOfProcess();
  const char* community = device.text(kVTDeviceUSBMFG) == brandCompany
                              ? setting.defaultCommunity.c_str()
                              : setting.orvoCommunity.c_str();
  const Array* addresses = device.array(kVTDeviceIPAddressList);
  if (!addresses) return 0;
  for (const Value& address : *addresses) {
    const std::string* text = address.asText();
    if (!text) continue;
    for (int attempt = 0; attempt < kTries; ++attempt) {
      // Pauses lie only between tries: a silent address costs two, 40 ms in all, besides the
      // requests' own waiting time.
      if (attempt > 0) clock().sleepFor(kTryPause);
      if (std::optional<int> value = readFrom(*text, community)) return *value;
    }
  }
  return 0;
}

}  // namespace vt
