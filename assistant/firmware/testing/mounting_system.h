#pragma once
// For tests of the update tool's installation: a FakeSystem whose disk-image mount puts a volume
// with the given entries below the mount folder, as udisks would, and notes where it mounted.

#include <sys/stat.h>

#include <string>
#include <vector>

#include "foundation/files.h"
#include "foundation/path.h"
#include "platform/fake/fake_system.h"

namespace vt {

class MountingSystem : public platform::FakeSystem {
 public:
  void mountDiskImage(const std::string& imagePath, const std::string& mountFolder) override {
    FakeSystem::mountDiskImage(imagePath, mountFolder);
    mountedAt = mountFolder;
    struct stat parent {};
    stat(pathDeletingLastComponent(mountFolder).c_str(), &parent);
    mountParentMode = parent.st_mode & 0777;
    if (volume.empty()) return;
    std::string volumeFolder = pathAppendComponent(mountFolder, volume);
    makeDirectories(volumeFolder);
    for (const auto& entry : entries)
      writeFileAtomically(pathAppendComponent(volumeFolder, entry), "");
  }

  // The volume's name (none mounted when empty) and the entries it holds.
  std::string volume = "FWUpdate";
  std::vector<std::string> entries = {"FWUpdateTool.deb"};
  std::string mountedAt;
  mode_t mountParentMode = 0;
};

}  // namespace vt
