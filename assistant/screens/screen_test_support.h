#pragma once
// For window tests: the assistant's layouts and string tables in a test bundle.

#include <string>

namespace vt {

// Makes BUNDLE/Resources lead to the assistant's resources in the source tree.
bool linkAssistantResources(const std::string& bundlePath);

}  // namespace vt
