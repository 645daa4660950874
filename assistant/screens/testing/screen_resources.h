#pragma once
// For window tests: the assistant's string tables and images in a test bundle.

#include <string>

namespace vt {

// Links every entry of the assistant's resources in the source tree into BUNDLE/Resources.
bool linkAssistantResources(const std::string& bundlePath);

}  // namespace vt
