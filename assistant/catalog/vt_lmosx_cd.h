#pragma once
// The catalog of the installation medium: which models it serves, their common interface code,
// store and registration addresses, and the options handed to the driver packages. Every call
// reads the medium's property lists anew; missing files, keys or wrongly typed values give
// the documented defaults.

#include <string>
#include <vector>

#include "foundation/value.h"

namespace vt {

// Keys of the catalog dictionary.
inline constexpr const char kCatalogContainedModels[] = "contained models";
inline constexpr const char kCatalogMontageFont[] = "support LxE MontageFont";
inline constexpr const char kCatalogLabrixUtility[] = "support Labrix Utility";
inline constexpr const char kCatalogHWKSeriesCode[] = "HWK Series Code";
inline constexpr const char kCatalogBonjourServiceType[] = "bonjour service type for browsing";
inline constexpr const char kCatalogModelType[] = "CD Model Type";
// Values of kCatalogModelType.
inline constexpr const char kModelTypeLabelPrinter[] = "LPRT";
inline constexpr const char kModelTypeScanner[] = "SCANNER";
inline constexpr const char kCatalogPixOraURL[] = "URL Of PXA";
inline constexpr const char kCatalogLabrixEditorURL[] = "URL Of labrixEditor";
inline constexpr const char kCatalogInterfaceType[] = "Interface Type";
inline constexpr const char kCatalogSupportFirmUpdateTool[] = "Support FirmUpdate Tool";
inline constexpr const char kCatalogOnlineRegistrationURL[] = "URL Online Registration";
inline constexpr const char kCatalogQRCodeType[] = "QRCode Type";

// The medium's common interface code ("Interface Type"). Only 1 changes what the assistant
// shows (no mobile-setup offer); 0 stands for a medium without media-information file.
enum VTCatalogInterfaceCode : int {
  VTCatalogInterfaceUnknown = 0,
  VTCatalogInterfaceOther = 1,  // USB alone, or no USB
  VTCatalogInterfaceUSBEthernet = 2,
  VTCatalogInterfaceUSBWireless = 3,
  VTCatalogInterfaceUSBEthernetWireless = 4,
  VTCatalogInterfaceUSBWirelessOption = 5,
  VTCatalogInterfaceUSBEthernetWirelessOption = 6,
};

class VTLMOSXCD {
 public:
  // The catalog of the medium that holds the main bundle.
  static Dict initWithCDInfo();
  // The catalog from a media-information and a common-information dictionary; the
  // model-information file is the one commonInfo names.
  static Dict initWithCDInfoPlist(const Dict& cdInfo, const Dict& commonInfo);
  // The interface code over the models, read from the medium's model-information file.
  static int getIFType(const std::vector<std::string>& models);
  static int getIFType(const std::vector<std::string>& models, const Dict& modelInfoPlist);
  // "VenderName" of the common information with its spaces removed; empty when missing.
  static std::string getVenderName();
  // relative resolved against the media folder, the folder that holds the main bundle; empty
  // (nothing) when the result, with ".." and links resolved, lies outside that folder.
  static std::string convertRelativePathToFullPath(const std::string& relative);
};

}  // namespace vt
