/*
 * Resolves the common information into ready values at construction, so the getters only return
 * them. The package depends on the running OS version and the main bundle's location at that
 * moment; both must be set before the object is built, and later changes have no effect on it.
 */
#include "assistant/catalog/vt_installer_info.h"

#include "assistant/catalog/media_files.h"
#include "assistant/catalog/os_version.h"
#include "assistant/catalog/vt_lmosx_cd.h"
#include "foundation/path.h"

namespace vt {
namespace {

const Value* textEntry(const Dict& dict, std::string_view key) {
  const Value* v = dict.find(key);
  return v && v->asText() ? v : nullptr;
}

// The package file for the running OS: keyed by its major and minor numbers written together
// ("1015" for 10.15.x, "120" for 12).
const Value* packageForRunningOS(const Dict& pkgInfo) {
  std::vector<std::string> version = runningOSVersionComponents();
  if (version.empty()) return nullptr;
  // Numbers drop leading zeros and a missing minor counts as 0: "22.04" looks up "224", "12" looks
  // up "120".
  std::string key =
      std::to_string(versionComponent(version, 0)) + std::to_string(versionComponent(version, 1));
  return textEntry(pkgInfo, key);
}

// A range that is a dictionary is passed on as it stands, whatever its entries hold.
Dict rangeOrUnbounded(const Dict& commonInfo, std::string_view key) {
  if (const Dict* range = commonInfo.dict(key)) return *range;
  return Dict{{"Major", "0"}, {"Minor", "0"}, {"BugFix", "0"}};
}

}  // namespace

VTInstallerInfo::VTInstallerInfo() {
  setCDCommonInfoValue(readCommonInfo());
}

VTInstallerInfo::VTInstallerInfo(const Dict& commonInfo) {
  setCDCommonInfoValue(commonInfo);
}

void VTInstallerInfo::setCDCommonInfoValue(const Dict& commonInfo) {
  loadSkyloomURL(commonInfo);
  loadSupportSystem(commonInfo);
  loadPkgURL(commonInfo);
}

void VTInstallerInfo::loadSkyloomURL(const Dict& commonInfo) {
  mSkyloomURL = VTLMOSXCD::convertRelativePathToFullPath(commonInfo.text("Skyloom"));
}

void VTInstallerInfo::loadSupportSystem(const Dict& commonInfo) {
  mSystemMin = rangeOrUnbounded(commonInfo, "SystemMin");
  mSystemMax = rangeOrUnbounded(commonInfo, "SystemMax");
}

void VTInstallerInfo::loadPkgURL(const Dict& commonInfo) {
  mPkgURL.reset();
  const Dict* pkgInfo = commonInfo.dict("PkgInfo");
  if (!pkgInfo) return;
  // A text "PkgName" serves every OS version and wins over the per-version entries, even when it
  // is empty.
  const Value* name = textEntry(*pkgInfo, "PkgName");
  if (!name) name = packageForRunningOS(*pkgInfo);
  const Value* location = textEntry(*pkgInfo, "PkgLocation");
  // An empty location is allowed and means the media folder itself, while an empty name would
  // yield the folder instead of a package.
  if (!name || name->asText()->empty() || !location) return;
  // The file name is checked with its folder: neither may lead off the medium.
  std::string package =
      VTLMOSXCD::convertRelativePathToFullPath(pathAppendComponent(*location->asText(), *name->asText()));
  if (!package.empty()) mPkgURL = package;
}

}  // namespace vt
