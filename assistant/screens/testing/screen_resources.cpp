/*
 * Fills a test bundle's Resources folder with symbolic links to the source tree's entries, so
 * tests use the real files without copying them.
 */
#include "assistant/screens/testing/screen_resources.h"

#include <dirent.h>
#include <unistd.h>

#include <string>

#include "foundation/files.h"
#include "foundation/path.h"

namespace vt {

bool linkAssistantResources(const std::string& bundlePath) {
  std::string resources = pathAppendComponent(bundlePath, "Resources");
  if (!makeDirectories(resources)) return false;
  DIR* folder = opendir(VT_ASSISTANT_RESOURCES);
  if (!folder) return false;
  bool ok = true;
  while (dirent* entry = readdir(folder)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string source = pathAppendComponent(VT_ASSISTANT_RESOURCES, name);
    // symlink comes before ok in the condition, so one failure does not stop the remaining links.
    // A name that already exists counts as a failure.
    ok = symlink(source.c_str(), pathAppendComponent(resources, name).c_str()) == 0 && ok;
  }
  closedir(folder);
  return ok;
}

}  // namespace vt
