/*
 * Gathers what the wizard must know before its first window, in the order init() fixes: installer
 * flag, path file, medium catalog, debug switches. The path step fills the catalog paths that the
 * model step reads, and the model step picks the models that a debug switch may then replace. A
 * nonzero result from either of those steps makes init() return none, so a caller of init() never
 * gets a half-filled object. Paths from the path file are held inside their folder, except the
 * Wi-Fi settings file's.
 */
#include "wlanwizard/info/vt_wireless_wiz_info.h"

#include <algorithm>

#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "foundation/plist.h"
#include "foundation/preferred_localization.h"
#include "platform/system.h"
#include "wlanwizard/info/vt_wifi_info_file.h"

namespace vt {
namespace {

// A value of another type counts as missing, so a number where a path belongs is refused like an
// absent key.
std::optional<std::string> textAt(const Dict& d, std::string_view key) {
  const Value* v = d.find(key);
  if (v && v->asText()) return *v->asText();
  return std::nullopt;
}

// A boolean entry: none when absent; a value that is no number reads as false.
std::optional<bool> flagAt(const Dict& d, std::string_view key) {
  const Value* v = d.find(key);
  if (!v) return std::nullopt;
  return v->asBoolean().value_or(false);
}

// The folder that holds the folder holding the bundle; none for a bundle too near the root.
std::optional<std::string> baseFolder(const std::string& bundlePath) {
  // For "/M/Utilities/Skyloom" the holder is "/M/Utilities" and the result "/M". "/Skyloom" has
  // the holder "/" and gives none.
  std::string path = pathNormalise(bundlePath);
  if (path.empty() || path.front() != '/') return std::nullopt;
  std::string holder = pathDeletingLastComponent(path);
  if (holder == "/") return std::nullopt;
  return pathDeletingLastComponent(holder);
}

// The Wi-Fi settings file path as it stands, except that "~/" at its start names the home.
std::string settingsFilePath(const std::string& value) {
  // "~user/info.xml" does not match and stays as written; no other user's home is looked up.
  if (value.rfind("~/", 0) != 0) return value;
  return pathAppendComponent(platform::system().homeFolder(), value.substr(2));
}

// A path of the path file below its folder; empty (logged) when it leads out of it.
std::string containedPath(const std::string& folder, const char* key, const std::string& value) {
  std::string path = pathInsideFolder(folder, value);
  if (path.empty()) logFormat("! %s leaves its folder: %s", key, value.c_str());
  return path;
}

}  // namespace

VTWirelessWizInfo::VTWirelessWizInfo(std::vector<std::string> arguments, Bundle bundle)
    : arguments_(std::move(arguments)), bundle_(std::move(bundle)) {}

std::shared_ptr<VTWirelessWizInfo> VTWirelessWizInfo::init(std::vector<std::string> arguments,
                                                           const Bundle& bundle) {
  auto info = std::make_shared<VTWirelessWizInfo>(std::move(arguments), bundle);
  info->mStartFromInstaller = info->checkAppArgument("-installer");
  if (info->setPathInfo() != 0) return nullptr;
  if (info->setTargetModel() != 0) return nullptr;
  // Must follow setTargetModel, which would otherwise overwrite the model name given by
  // -debugUSBModel.
  info->setDebugInfo();
  return info;
}

bool VTWirelessWizInfo::checkAppArgument(const std::string& text) const {
  return std::find(arguments_.begin(), arguments_.end(), text) != arguments_.end();
}

std::optional<std::string> VTWirelessWizInfo::getAppArgumentParameter(
    const std::string& prefix) const {
  for (const std::string& argument : arguments_) {
    // Matches at position 0 only; the first match wins, and an argument equal to the prefix gives
    // an empty text, not none.
    if (argument.rfind(prefix, 0) == 0) return argument.substr(prefix.size());
  }
  return std::nullopt;
}

int VTWirelessWizInfo::setPathInfo() {
  std::string file = bundle_.pathForResource("pathInfo", "plist");
  if (file.empty()) return 1;
  Dict paths = readPlistDict(file);
  std::string resources = bundle_.resourcesPath();

  struct InResources {
    const char* key;
    std::string* field;
  };
  // These three lie below the resource folder. The loop must come before decideLanguage, which
  // gives none while mUSBToolPath is empty.
  for (auto [key, field] :
       {InResources{"USBToolPath", &mUSBToolPath}, InResources{"APCheckerPath", &mAPCheckerPath},
        InResources{"HelpFolderPath", &mHelpFolderPath}}) {
    std::optional<std::string> value = textAt(paths, key);
    if (!value) return 1;
    *field = containedPath(resources, key, *value);
    if (field->empty()) return 1;
  }

  std::optional<std::string> wifiInfo = textAt(paths, "WiFiInfoPath");
  if (!wifiInfo) return 1;
  // Not tied to a folder: an absolute or relative path is kept as it is.
  mWiFiInfoPath = settingsFilePath(*wifiInfo);

  // The catalogs belong to the medium, not the bundle, so they are resolved against the base
  // folder two levels above the bundle.
  for (auto [key, field] :
       {InResources{"ModelInfoPath", &mModelInfoPath}, InResources{"CDInfoPath", &mCDInfoPath}}) {
    std::optional<std::string> value = textAt(paths, key);
    if (!value) return 1;
    std::optional<std::string> base = baseFolder(bundle_.path());
    if (!base) return 1;
    *field = containedPath(*base, key, *value);
    if (field->empty()) return 1;
  }

  const Dict* languageMap = paths.dict("MacLangNameToWinLangFolder");
  if (!languageMap) return 1;
  std::optional<std::string> folder = decideLanguage(*languageMap);
  if (!folder) return 1;
  mResourceLangFolderName = *folder;
  return 0;
}

std::optional<std::string> VTWirelessWizInfo::decideLanguage(const Dict& languageMap) const {
  if (mUSBToolPath.empty()) return std::nullopt;
  std::vector<std::string> candidates = bundle_.localizations();
  std::vector<std::string> userLanguages = platform::system().preferredLanguages();
  // Each round takes the best remaining localization and drops it if the map has no text for it.
  // With candidates en and ja, user language ja and a map naming en alone, ja is tried and erased,
  // then en gives its folder.
  while (std::optional<std::string> preferred = preferredLocalization(candidates, userLanguages)) {
    if (std::optional<std::string> folder = textAt(languageMap, *preferred)) return folder;
    // Without this the same localization would be chosen again and the loop would not end.
    std::erase(candidates, *preferred);
  }
  return std::nullopt;
}

int VTWirelessWizInfo::setTargetModel() {
  Dict catalog = readPlistDict(mCDInfoPath);
  const Dict* type = catalog.dict("Type");
  if (!catalog.dict("ContainedModel") || !type) return 1;
  mHaveWirelessBox = flagAt(*type, "WirelessBox").value_or(false);
  std::optional<std::string> button = textAt(*type, "WiFiButton");
  if (!button) return 1;
  mWiFiButtonType = *button;

  std::vector<std::string> taken;
  // The keys are read in file order because the first model taken supplies the type and
  // interfaces.
  for (const std::string& name : readPlistDictKeysInFileOrder(mCDInfoPath, "ContainedModel")) {
    std::optional<Dict> entry = getModelInfo(name);
    const Dict* interfaces = entry ? entry->dict("Interfaces") : nullptr;
    // A model without an entry or without "Interfaces" is passed over; it does not fail the start.
    if (!interfaces) continue;
    if (flagAt(*interfaces, "WirelessLAN").value_or(false) ||
        flagAt(*interfaces, "OptionWirelessLAN").value_or(false))
      taken.push_back(name);
  }
  if (taken.empty()) return 1;
  mModelNames = taken;
  return setModelInfo(taken.front());
}

std::optional<Dict> VTWirelessWizInfo::getModelInfo(const std::string& modelName) const {
  Dict modelInfo = readPlistDict(mModelInfoPath);
  const Dict* models = modelInfo.dict("Model");
  const Dict* entry = models ? models->dict(modelName) : nullptr;
  if (!entry) return std::nullopt;
  return *entry;
}

int VTWirelessWizInfo::setModelInfo(const std::string& modelName) {
  std::optional<Dict> entry = getModelInfo(modelName);
  if (!entry) return 1;
  // An entry without "Interfaces" is accepted here: the flags keep their earlier values and the
  // type alone decides the result.
  if (const Dict* interfaces = entry->dict("Interfaces")) {
    mHaveUSB = flagAt(*interfaces, "USB").value_or(false);
    mHaveWiredLAN = flagAt(*interfaces, "WiredLAN").value_or(false);
    std::optional<bool> wireless = flagAt(*interfaces, "WirelessLAN");
    std::optional<bool> option = flagAt(*interfaces, "OptionWirelessLAN");
    if (wireless) mHaveWirelessLAN = *wireless;
    // The option counts only when the built-in flag is not set: WirelessLAN false with
    // OptionWirelessLAN true gives true, and an option of false cannot clear a true flag.
    if (!mHaveWirelessLAN && option) mHaveWirelessLAN = *option;
    // The USB and wired flags are already stored at this point, so a result of 1 does not mean
    // that nothing changed.
    if (!wireless && !option) return 1;
  }
  std::optional<std::string> type = textAt(*entry, "Type");
  if (!type) return 1;
  mModelType = *type;
  return 0;
}

void VTWirelessWizInfo::setDebugInfo() {
  mDebugNoLanuchTAVO = checkAppArgument("-debugNoTAVO");
  mDebugWindowMessage = checkAppArgument("-debugWindowMessage");
  mDebugNetworkPassword = checkAppArgument("-debugNetworkPassword");
  // Replaces the whole list with the one name, which is not looked up. The type and interfaces
  // stay those of the medium's first wireless model.
  if (std::optional<std::string> model = getAppArgumentParameter("-debugUSBModel="))
    mModelNames = {*model};
}

std::string VTWirelessWizInfo::tmpWiFiInfoPath() const {
  return tmpWiFiInfoPathFor(mWiFiInfoPath);
}

}  // namespace vt
