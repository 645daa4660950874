#pragma once
// The install-package information file: two options the driver packages read while they install,
// kept in a machine-wide folder named after the vendor.

#include <string>

#include "foundation/value.h"

namespace vt {

class VTLMOSXPkgInfo {
 public:
  // CACHES/<vendor>/com.<vendor in lower case>.installpkginfo.plist under the machine-wide
  // caches folder. The folder is created when missing, writable for every user with the sticky
  // bit, so that one user's file cannot be replaced by another. Empty when vendorName would lead
  // out of the caches folder ("..", a "/").
  static std::string installPKGInfoURL(const std::string& vendorName);
  // "PKG_MontageFont" and "PKG_LXUtility" for the medium that holds the main bundle.
  static Dict getPakageInfo();
  // Whether the label-font option applies where the user is (Japanese, Korean, Chinese).
  static bool montageFontByRegion();
};

}  // namespace vt
