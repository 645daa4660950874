#pragma once
// What the assistant installs and where it runs: the driver package for the running OS version,
// the wireless setup wizard's bundle and the supported OS range, read once from the medium's
// common-information file.

#include <optional>
#include <string>

#include "foundation/value.h"

namespace vt {

class VTInstallerInfo {
 public:
  // From the common-information file of the medium that holds the main bundle.
  VTInstallerInfo();
  explicit VTInstallerInfo(const Dict& commonInfo);

  // The driver package's file path; none when the medium names no package for this OS.
  const std::optional<std::string>& pkgURL() const { return mPkgURL; }
  // The wireless setup wizard's bundle folder (the media folder when the medium names none).
  const std::string& SkyloomURL() const { return mSkyloomURL; }
  // "Major", "Minor", "BugFix" of the lowest and highest supported version; a "Major" of 0
  // leaves that side unchecked.
  const Dict& supportSystemMin() const { return mSystemMin; }
  const Dict& supportSystemMax() const { return mSystemMax; }

 private:
  void setCDCommonInfoValue(const Dict& commonInfo);
  void loadSkyloomURL(const Dict& commonInfo);
  void loadSupportSystem(const Dict& commonInfo);
  void loadPkgURL(const Dict& commonInfo);

  std::optional<std::string> mPkgURL;
  std::string mSkyloomURL;
  Dict mSystemMin;
  Dict mSystemMax;
};

}  // namespace vt
