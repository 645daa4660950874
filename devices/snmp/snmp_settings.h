#pragma once
// The process-wide state of the SNMP engine: the community in force and the request-id counter.
//
// The two community strings are configuration, not code: the "SNMPCommunity" property list of
// the program's resources gives them under "DefaultCommunity" and "OrvoCommunity" and is read
// once, on first use. A missing file, key or text falls back to "rerariza" and "dururod".

#include <cstdint>
#include <string>

namespace vt {

struct VTSNMPCommunitySetting {
  std::string defaultCommunity = "rerariza";
  std::string orvoCommunity = "dururod";
};

// Reads a community setting property list; never fails.
VTSNMPCommunitySetting VTSNMPReadCommunitySetting(const std::string& path);
// The setting of the program's resources, read on the first call.
const VTSNMPCommunitySetting& VTSNMPCommunitySettingOfProcess();

// Selects the community sent by later requests. The text is kept by reference: the caller keeps
// it alive. Changed only between requests.
void VTSNMPSetCommunity(const char* community);
void VTSNMPUseDefaultCommunity();
void VTSNMPUseOrvoCommunity();
// The community in force: the default one until another is selected.
const char* VTSNMPCurrentCommunity();

// Takes the counter's value as a request-id and advances it, as one atomic step. The first
// request of a process carries 0.
std::int32_t VTSNMPTakeRequestId();

}  // namespace vt
