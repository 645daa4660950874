/*
 * Writes the package options to an information file and then runs the system installer on the
 * medium's package. launchPackage ignores the result of copyCDInfo, so a failed write is logged
 * but does not stop the installer.
 */
#include "assistant/install/package_launcher.h"

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/catalog/vt_lmosx_pkg_info.h"
#include "assistant/install/command_util.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/plist.h"

namespace vt {

std::string PackageLauncher::InstallPKGInfoURL() {
  return VTLMOSXPkgInfo::installPKGInfoURL(VTLMOSXCD::getVenderName());
}

bool PackageLauncher::copyCDInfo() {
  std::string file = InstallPKGInfoURL();
  if (file.empty() || !writePlistAtomically(file, Value(VTLMOSXPkgInfo::getPakageInfo()))) {
    logFormat("The install-package information file \"%s\" cannot be written.", file.c_str());
    return false;
  }
  return true;
}

void PackageLauncher::launchPackage() const {
  // An unset package URL becomes an empty path, which counts as no package.
  std::string path = mPkgURL.value_or(std::string());
  bool exists = !path.empty() && fileExists(path);
  copyCDInfo();
  if (exists) CommandUtil::launchPKG(path);
}

}  // namespace vt
