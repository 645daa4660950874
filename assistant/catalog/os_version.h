#pragma once
// The running OS version as the catalog and the OS checks read it: the platform's version text
// split at "." ("12.5" gives "12" and "5"). A missing component counts as 0.

#include <string>
#include <string_view>
#include <vector>

namespace vt {

// The components of the running OS version; empty when the version cannot be read.
std::vector<std::string> runningOSVersionComponents();
// The number a version text stands for: its leading digits (with a sign), else 0.
int versionNumber(std::string_view text);
// Component index of components as a number; 0 when there are fewer components.
int versionComponent(const std::vector<std::string>& components, std::size_t index);

}  // namespace vt
