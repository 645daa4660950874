/*
 * Hands each request on unchanged to the platform's system object or the file helpers, keeps no
 * state, and reports success only for folders.
 */
#include "assistant/install/command_util.h"

#include "foundation/files.h"
#include "platform/system.h"

namespace vt {

void CommandUtil::launchPKG(const std::string& packagePath) {
  platform::system().runPackageInstaller(packagePath);
}

void CommandUtil::mountDMG(const std::string& imagePath, const std::string& mountDir) {
  platform::system().mountDiskImage(imagePath, mountDir);
}

void CommandUtil::unmountDMG(const std::string& path) {
  platform::system().unmountDiskImage(path);
}

bool CommandUtil::makeDir(const std::string& path) {
  return makeDirectories(path);
}

}  // namespace vt
