/*
 * Creates the bundle folder and links its Resources to the source tree.
 */
#include "assistant/screens/screen_test_support.h"

#include <unistd.h>

#include "foundation/files.h"
#include "foundation/path.h"

namespace vt {

bool linkAssistantResources(const std::string& bundlePath) {
  if (!makeDirectories(bundlePath)) return false;
  // symlink replaces nothing, so an existing Resources gives false.
  return symlink(VT_ASSISTANT_RESOURCES, pathAppendComponent(bundlePath, "Resources").c_str()) == 0;
}

}  // namespace vt
