#pragma once
// Which addresses the assistant accepts for the firmware update tool: the tool is code that the
// package installer runs, so only an https address whose host is the firmware server's own or
// one of the hosts the "firmUpdateToolHosts" setting lists.

#include <string>
#include <vector>

namespace vt {

// The host of an http or https address, in lower case, without user information, port or
// brackets; empty when the text is no such address.
std::string hostOfAddress(const std::string& address);
bool isAcceptableFirmUpdateToolAddress(const std::string& address, const std::string& serverURL,
                                       const std::vector<std::string>& allowedHosts);

}  // namespace vt
