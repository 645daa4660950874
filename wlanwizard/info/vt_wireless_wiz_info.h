#pragma once
// The wireless wizard's information: its command line, the resource path file "pathInfo" of its
// bundle, the language folder of the help pages, and the wireless-capable models of the
// installation medium with the first one's interfaces and type.
//
// The path file names, by key: "USBToolPath", "APCheckerPath", "HelpFolderPath" (inside the
// bundle's resource folder), "WiFiInfoPath" (as it stands; "~/" at its start names the user's
// home), "ModelInfoPath", "CDInfoPath" (inside the base folder, the folder that holds the folder
// holding the bundle) and "MacLangNameToWinLangFolder" (localization name to help folder name).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/bundle.h"
#include "foundation/value.h"

namespace vt {

class VTWirelessWizInfo {
 public:
  // Nothing is read yet; init() runs the whole start.
  VTWirelessWizInfo(std::vector<std::string> arguments, Bundle bundle);

  // The wizard information of a start with these arguments (the executable path included), or
  // none when the path file, a path, the language folder or the medium's models cannot be set up.
  static std::shared_ptr<VTWirelessWizInfo> init(std::vector<std::string> arguments,
                                                 const Bundle& bundle = Bundle::main());

  // Whether some argument equals text.
  bool checkAppArgument(const std::string& text) const;
  // The rest of the first argument that begins with prefix.
  std::optional<std::string> getAppArgumentParameter(const std::string& prefix) const;

  // 0, or 1 at the first missing file, key, base folder or language folder.
  int setPathInfo();
  // The help folder name the language map gives for the localization the user prefers most
  // among those of the bundle that the map names; none without localizations, without a known
  // TAVO path, or when the map names none of them.
  std::optional<std::string> decideLanguage(const Dict& languageMap) const;
  // 0, or 1 without "ContainedModel", "Type", "WiFiButton", a wireless-capable model, or that
  // model's interfaces and type.
  int setTargetModel();
  // The model's entry of the model information, read anew on every call.
  std::optional<Dict> getModelInfo(const std::string& modelName) const;
  // 0, or 1 when the entry, its wireless interfaces or its type are missing.
  int setModelInfo(const std::string& modelName);
  void setDebugInfo();

  bool haveWirelessBox() const { return mHaveWirelessBox; }
  bool haveWiredLAN() const { return mHaveWiredLAN; }
  bool haveWirelessLAN() const { return mHaveWirelessLAN; }
  bool haveUSB() const { return mHaveUSB; }
  const std::string& wifiButtonType() const { return mWiFiButtonType; }
  const std::vector<std::string>& modelNames() const { return mModelNames; }
  const std::string& modelType() const { return mModelType; }
  const std::string& usbToolPath() const { return mUSBToolPath; }
  const std::string& apCheckerPath() const { return mAPCheckerPath; }
  const std::string& helpFolderPath() const { return mHelpFolderPath; }
  const std::string& wifiInfoPath() const { return mWiFiInfoPath; }
  // The settings file set aside: the Wi-Fi settings file path with ".tmp" appended.
  std::string tmpWiFiInfoPath() const;
  const std::string& modelInfoPath() const { return mModelInfoPath; }
  const std::string& cdInfoPath() const { return mCDInfoPath; }
  const std::string& resourceLangFolderName() const { return mResourceLangFolderName; }
  bool startFromInstaller() const { return mStartFromInstaller; }
  bool debugNetworkPassword() const { return mDebugNetworkPassword; }
  bool debugNoLanuchTAVO() const { return mDebugNoLanuchTAVO; }
  bool debugWindowMessage() const { return mDebugWindowMessage; }

  void setHaveWirelessBox(bool v) { mHaveWirelessBox = v; }
  void setHaveWiredLAN(bool v) { mHaveWiredLAN = v; }
  void setHaveWirelessLAN(bool v) { mHaveWirelessLAN = v; }
  void setHaveUSB(bool v) { mHaveUSB = v; }
  void setWiFiButtonType(std::string v) { mWiFiButtonType = std::move(v); }
  void setModelNames(std::vector<std::string> v) { mModelNames = std::move(v); }
  void setModelType(std::string v) { mModelType = std::move(v); }
  void setUSBToolPath(std::string v) { mUSBToolPath = std::move(v); }
  void setAPCheckerPath(std::string v) { mAPCheckerPath = std::move(v); }
  void setHelpFolderPath(std::string v) { mHelpFolderPath = std::move(v); }
  void setWiFiInfoPath(std::string v) { mWiFiInfoPath = std::move(v); }
  void setModelInfoPath(std::string v) { mModelInfoPath = std::move(v); }
  void setCDInfoPath(std::string v) { mCDInfoPath = std::move(v); }
  void setResourceLangFolderName(std::string v) { mResourceLangFolderName = std::move(v); }
  void setStartFromInstaller(bool v) { mStartFromInstaller = v; }
  void setDebugNetworkPassword(bool v) { mDebugNetworkPassword = v; }
  void setDebugNoLanuchTAVO(bool v) { mDebugNoLanuchTAVO = v; }
  void setDebugWindowMessage(bool v) { mDebugWindowMessage = v; }

 private:
  std::vector<std::string> arguments_;
  Bundle bundle_;

  bool mHaveWirelessBox = false;
  bool mHaveWiredLAN = false;
  bool mHaveWirelessLAN = false;
  bool mHaveUSB = false;
  std::string mWiFiButtonType;
  std::vector<std::string> mModelNames;
  std::string mModelType;
  std::string mUSBToolPath;
  std::string mAPCheckerPath;
  std::string mHelpFolderPath;
  std::string mWiFiInfoPath;
  std::string mModelInfoPath;
  std::string mCDInfoPath;
  std::string mResourceLangFolderName;
  bool mStartFromInstaller = false;
  bool mDebugNetworkPassword = false;
  bool mDebugNoLanuchTAVO = false;
  bool mDebugWindowMessage = false;
};

}  // namespace vt
