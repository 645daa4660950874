/*
 * Decides test mode from the file system alone: the path is built from the user data folder and
 * tested on every call, so creating or removing the folder changes the next answer without a
 * restart.
 */
#include "assistant/navigator/vt_test_controller_client.h"

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/system.h"

namespace vt {

std::optional<std::string> VTTestControllerClient::testResourceDirectoryPath() {
  std::string library = platform::system().userDataFolder();
  if (library.empty()) return std::nullopt;
  return pathAppendComponent(library, "Preferences/VantrelTest");
}

bool VTTestControllerClient::isExistPreferencesDirectory() {
  std::optional<std::string> path = testResourceDirectoryPath();
  if (!path) {
    logLine(
        "preferencesDirectoryPath is Invalid. Application NEVER preform. "
        "(Sources/TestController/VTTestControllerClient:28)");
    return false;
  }
  return isDirectory(*path);
}

}  // namespace vt
