#pragma once
// Hands the medium's driver package to the system package installer, after writing the
// install-package information file that the package reads while it installs.

#include <optional>
#include <string>

#include "assistant/catalog/vt_installer_info.h"

namespace vt {

class PackageLauncher {
 public:
  explicit PackageLauncher(const VTInstallerInfo& info) : mPkgURL(info.pkgURL()) {}

  // The install-package information file for the medium's vendor (its folder is created when
  // missing); empty when the vendor name gives no folder.
  static std::string InstallPKGInfoURL();
  // Writes the package options to InstallPKGInfoURL, replacing the file by rename; false when
  // the file could not be written.
  static bool copyCDInfo();
  // Writes the information file, then, when the package exists, runs the installer on it and
  // returns when the installer has quit. Without a package nothing runs.
  void launchPackage() const;

 private:
  std::optional<std::string> mPkgURL;
};

}  // namespace vt
