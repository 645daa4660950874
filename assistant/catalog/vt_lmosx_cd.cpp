/*
 * Builds one flat catalog dictionary out of three property lists that name each other: the common
 * information leads to the media information, which lists the models, and to the model
 * information, which describes them. The sorted model names drive both the model type and the
 * interface code, while the user's locale picks the store and registration addresses. Nothing is
 * kept between calls, so two calls can differ if the files or the locale change.
 */
#include "assistant/catalog/vt_lmosx_cd.h"

#include <algorithm>

#include "assistant/catalog/media_files.h"
#include "assistant/catalog/vt_lmosx_model.h"
#include "foundation/ascii.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/path.h"
#include "platform/system.h"

namespace vt {
namespace {

// Names that differ only in case fall back to the plain comparison, so "ZX-1" comes before "zx-1"
// whatever order they arrive in.
bool lessIgnoringCase(const std::string& a, const std::string& b) {
  std::string la = asciiLowercase(a), lb = asciiLowercase(b);
  return la != lb ? la < lb : a < b;
}

// The order matters beyond display: initWithCDInfoPlist takes the medium's type from the first
// name, and getIFType scans in this order.
std::vector<std::string> sortedModelNames(const Dict& cdInfo) {
  const Dict* contained = cdInfo.dict("ContainedModel");
  std::vector<std::string> names = contained ? contained->keys() : std::vector<std::string>{};
  std::sort(names.begin(), names.end(), lessIgnoringCase);
  return names;
}

// The user's delivery region, as the key of its registration address.
const char* registrationRegion(const platform::Locale& locale) {
  // Chinese with any country other than HK or TW, or with none, gets "CHS".
  if (locale.language == "zh")
    return locale.country == "HK" || locale.country == "TW" ? "CHT" : "CHS";
  if (locale.language == "ja") return "JPN";
  // Looked up letter for letter in "OnlineRegistration", so the spelling has to match the medium's
  // key.
  return "Grobal";
}

// Store addresses name the US store; elsewhere every "us" path component becomes the user's
// country. Without a country code there is nothing to put in, so the address stays.
std::string countryAdjusted(const std::string& address, const std::string& country) {
  if (address.empty() || country.empty() || asciiLowercase(country) == "us") return address;
  std::string out;
  // Only whole components are replaced: for country "JP", "us" becomes "jp" but "usb" stays. Each
  // component is followed by "/", so a rebuilt address ends in one.
  for (const std::string& component : pathSplit(address)) {
    out += asciiLowercase(component) == "us" ? asciiLowercase(country) : component;
    out += '/';
  }
  return out;
}

// One address for all regions ("URL"), else the region's own; none when the medium has neither.
const Value* registrationAddress(const Dict& commonInfo, const platform::Locale& locale) {
  const Dict* registration = commonInfo.dict("OnlineRegistration");
  if (!registration) return nullptr;
  // A "URL" that is not text is passed over and the region's entry is tried. The result points
  // into commonInfo and must not outlive it.
  if (const Value* all = registration->find("URL"); all && all->asText()) return all;
  const Value* entry = registration->find(registrationRegion(locale));
  return entry && entry->asText() ? entry : nullptr;
}

Array toArray(const std::vector<std::string>& names) {
  return Array(names.begin(), names.end());
}

// The catalog of a medium without media-information file.
Dict emptyCatalog() {
  // The registration key is left out, as it is in a full catalog without a fitting address.
  return Dict{
      {kCatalogContainedModels, Array{}},
      {kCatalogMontageFont, false},
      {kCatalogLabrixUtility, false},
      {kCatalogHWKSeriesCode, ""},
      {kCatalogBonjourServiceType, ""},
      {kCatalogModelType, ""},
      {kCatalogPixOraURL, ""},
      {kCatalogLabrixEditorURL, ""},
      {kCatalogInterfaceType, static_cast<int>(VTCatalogInterfaceUnknown)},
      {kCatalogSupportFirmUpdateTool, false},
      {kCatalogQRCodeType, ""},
  };
}

}  // namespace

Dict VTLMOSXCD::initWithCDInfo() {
  Dict commonInfo = readCommonInfo();
  // Missing common information names no file, so it too ends in the empty catalog.
  auto cdInfo = readMediaFile(commonInfo, "CDInfo");
  return cdInfo ? initWithCDInfoPlist(*cdInfo, commonInfo) : emptyCatalog();
}

Dict VTLMOSXCD::initWithCDInfoPlist(const Dict& cdInfo, const Dict& commonInfo) {
  std::vector<std::string> models = sortedModelNames(cdInfo);
  Dict modelInfo;
  std::string modelType;
  if (!models.empty()) {
    modelInfo = readMediaFile(commonInfo, "ModelInfo").value_or(Dict{});
    const Dict* entries = modelInfo.dict("Model");
    // The first model's type stands for the whole medium; without an entry it stays empty.
    const Dict* first = entries ? entries->dict(models.front()) : nullptr;
    if (first) modelType = first->text("Type");
  }

  platform::Locale locale = platform::system().locale();
  const Dict* installPkg = cdInfo.dict("InstallPKG");
  const Dict none;
  // An empty dictionary stands in for a missing "InstallPKG", so both options read as missing
  // keys.
  const Dict& pkg = installPkg ? *installPkg : none;

  Dict catalog{
      {kCatalogContainedModels, toArray(models)},
      {kCatalogMontageFont, pkg.boolean("PKG_MontageFont")},
      {kCatalogLabrixUtility, pkg.boolean("PKG_LXUtility")},
      {kCatalogHWKSeriesCode, cdInfo.text("HWKSeriesCode")},
      {kCatalogBonjourServiceType, commonInfo.text("BonjourNetwork")},
      {kCatalogModelType, modelType},
      {kCatalogPixOraURL, countryAdjusted(commonInfo.text("PixOra"), locale.country)},
      {kCatalogLabrixEditorURL, countryAdjusted(commonInfo.text("LabRixEditor"), locale.country)},
      {kCatalogInterfaceType, getIFType(models, modelInfo)},
      {kCatalogSupportFirmUpdateTool, cdInfo.boolean("FirmUpdateTool")},
      {kCatalogQRCodeType, cdInfo.text("QRCode")},
  };
  if (const Value* address = registrationAddress(commonInfo, locale)) {
    catalog.set(kCatalogOnlineRegistrationURL, *address);
  }
  return catalog;
}

int VTLMOSXCD::getIFType(const std::vector<std::string>& models) {
  return getIFType(models, readMediaFile(readCommonInfo(), "ModelInfo").value_or(Dict{}));
}

int VTLMOSXCD::getIFType(const std::vector<std::string>& models, const Dict& modelInfoPlist) {
  // The flags add up over the models: one with USB only and one with Ethernet only count together
  // as USB and Ethernet.
  bool usb = false, ethernet = false, wireless = false, option = false;
  for (const std::string& name : models) {
    Dict model = VTLMOSXModel::initWithName(name, modelInfoPlist);
    usb = usb || model.boolean(kModelSupportUSB);
    ethernet = ethernet || model.boolean(kModelSupportEthernet);
    wireless = wireless || model.boolean(kModelSupportWiFi);
    option = option || model.boolean(kModelSupportWiFiOption);
    // Decided with the flags gathered so far, so order counts: a USB and Ethernet model followed
    // by a USB and WiFi one gives 2, the reverse gives 4. Built-in wireless wins over the option.
    if (usb && ethernet) {
      return wireless ? VTCatalogInterfaceUSBEthernetWireless
             : option ? VTCatalogInterfaceUSBEthernetWirelessOption
                      : VTCatalogInterfaceUSBEthernet;
    }
  }
  // Reached only when USB and Ethernet did not both turn up; Ethernet with WiFi but no USB
  // therefore gives 1.
  if (usb && wireless) return VTCatalogInterfaceUSBWireless;
  if (usb && option) return VTCatalogInterfaceUSBWirelessOption;
  return VTCatalogInterfaceOther;
}

std::string VTLMOSXCD::getVenderName() {
  std::string name = readCommonInfo().text("VenderName");
  std::erase(name, ' ');
  return name;
}

std::string VTLMOSXCD::convertRelativePathToFullPath(const std::string& relative) {
  std::vector<std::string> components = pathSplit(Bundle::main().path());
  std::string prefix;
  // Drops the bundle's own name: components a, b, c give "a/b/". Writing i + 1 < size() instead of
  // subtracting from the unsigned size keeps an empty list from wrapping around.
  for (std::size_t i = 0; i + 1 < components.size(); ++i) prefix += components[i] + "/";
  // The catalog comes with the medium: a path that leaves it (by ".." or a link) names nothing.
  std::string full = pathInsideFolder(prefix, relative);
  if (full.empty()) logFormat("! catalog path leaves the medium: %s", relative.c_str());
  return full;
}

}  // namespace vt
