/*
 * Keeps two process-wide atomics, the selected community pointer and the request-id counter,
 * beside a setting loaded once from a property list. Selecting stores a bare pointer, and reading
 * falls back to the loaded default while that pointer is null.
 */
#include "devices/snmp/snmp_settings.h"

#include <atomic>

#include "foundation/bundle.h"
#include "foundation/plist.h"

namespace vt {
namespace {

std::atomic<const char*> currentCommunity{nullptr};
std::atomic<std::int32_t> requestIdCounter{0};

}  // namespace

VTSNMPCommunitySetting VTSNMPReadCommunitySetting(const std::string& path) {
  VTSNMPCommunitySetting setting;
  if (path.empty()) return setting;
  Dict plist = readPlistDict(path);
  setting.defaultCommunity = plist.text("DefaultCommunity", setting.defaultCommunity);
  setting.orvoCommunity = plist.text("OrvoCommunity", setting.orvoCommunity);
  return setting;
}

const VTSNMPCommunitySetting& VTSNMPCommunitySettingOfProcess() {
  // Initialised once even when threads race on the first call; the strings are const afterwards,
  // so the c_str() pointers stored from them stay valid.
  static const VTSNMPCommunitySetting setting =
      VTSNMPReadCommunitySetting(Bundle::main().pathForResource("SNMPCommunity", "plist"));
  return setting;
}

void VTSNMPSetCommunity(const char* community) {
  currentCommunity.store(community);
}

void VTSNMPUseDefaultCommunity() {
  VTSNMPSetCommunity(VTSNMPCommunitySettingOfProcess().defaultCommunity.c_str());
}

void VTSNMPUseOrvoCommunity() {
  VTSNMPSetCommunity(VTSNMPCommunitySettingOfProcess().orvoCommunity.c_str());
}

const char* VTSNMPCurrentCommunity() {
  const char* community = currentCommunity.load();
  return community ? community : VTSNMPCommunitySettingOfProcess().defaultCommunity.c_str();
}

std::int32_t VTSNMPTakeRequestId() {
  // Returns the value before the increment; atomic arithmetic wraps past the largest int32 without
  // undefined behaviour.
  return requestIdCounter.fetch_add(1);
}

}  // namespace vt
