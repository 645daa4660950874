#pragma once
// Test mode: the assistant runs in test mode when the folder "Preferences/VantrelTest" exists in
// the user's library folder (the user's data folder). The answers keep no state.

#include <optional>
#include <string>

namespace vt {

class VTTestControllerClient {
 public:
  // The test folder; none when the platform reports no library folder.
  static std::optional<std::string> testResourceDirectoryPath();
  // Whether a folder (not a plain file) exists there.
  static bool isExistPreferencesDirectory();
  static bool isTesting() { return isExistPreferencesDirectory(); }
};

}  // namespace vt
