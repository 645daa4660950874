#pragma once
// BSSIDs as the interface reports them may drop leading zeros ("0:1b:2c:3:4d:5e"); addresses
// are compared in their full form.

#include <string>

namespace vt {

// Six parts separated by ":" each padded to two characters with a leading "0"
// ("00:1b:2c:03:4d:5e"); a text of another shape gives a single blank, which matches no
// address.
std::string VTNormalizedBSSID(const std::string& bssid);

// Whether two BSSIDs name the same address (their full forms, ignoring letter case).
bool VTSameBSSID(const std::string& a, const std::string& b);

}  // namespace vt
