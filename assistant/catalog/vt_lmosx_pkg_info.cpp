/*
 * Works out where the install-package information lies and which options belong in it. Asking for
 * the path also prepares the vendor's folder, while the options combine the medium's catalog with
 * the user's language.
 */
#include "assistant/catalog/vt_lmosx_pkg_info.h"

#include <sys/stat.h>


#include "assistant/catalog/vt_lmosx_cd.h"
#include "foundation/ascii.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/system.h"

namespace vt {

std::string VTLMOSXPkgInfo::installPKGInfoURL(const std::string& vendorName) {
  // The name comes from the medium; it must not lead out of the caches folder.
  if (vendorName == "." || vendorName == ".." || vendorName.find('/') != std::string::npos) {
    logFormat("install-package information: no folder for the vendor name \"%s\"",
              vendorName.c_str());
    return {};
  }
  std::string folder = pathAppendComponent(platform::system().machineCachesFolder(), vendorName);
  // The explicit chmod is needed because the umask can strip bits while a folder is made. If
  // making it fails, the path is still returned.
  if (!isDirectory(folder) && makeDirectories(folder)) chmod(folder.c_str(), 01777);
  return pathAppendComponent(folder, "com." + asciiLowercase(vendorName) + ".installpkginfo.plist");
}

Dict VTLMOSXPkgInfo::getPakageInfo() {
  Dict catalog = VTLMOSXCD::initWithCDInfo();
  // The language can only switch the font off; the utility ignores it.
  return Dict{
      {"PKG_MontageFont", catalog.boolean(kCatalogMontageFont) && montageFontByRegion()},
      {"PKG_LXUtility", catalog.boolean(kCatalogLabrixUtility)},
  };
}

bool VTLMOSXPkgInfo::montageFontByRegion() {
  std::string language = platform::system().locale().language;
  return language == "ja" || language == "ko" || language == "zh";
}

}  // namespace vt
