#pragma once
// One model of the installation medium, from the model-information file: its support-site
// identifier, which of the five interfaces it has and the PPD its driver package installs.

#include <string>

#include "foundation/value.h"

namespace vt {

// Keys of the model dictionary.
inline constexpr const char kModelName[] = "name";
inline constexpr const char kModelHWKID[] = "HWK model ID";
inline constexpr const char kModelSupportUSB[] = "support USB";
inline constexpr const char kModelSupportEthernet[] = "support Ethernet";
inline constexpr const char kModelSupportWiFi[] = "support WiFi";
inline constexpr const char kModelSupportBluetooth[] = "support Bluetooth";
inline constexpr const char kModelSupportWiFiOption[] = "support WiFi Option";
// The PPD file the driver package installs for the model, a full path on this computer (from the
// entry's "PPD"); empty when the entry names none, and then no print queue is made.
inline constexpr const char kModelPPDPath[] = "PPD path";

class VTLMOSXModel {
 public:
  // The model as the medium that holds the main bundle describes it.
  static Dict initWithName(const std::string& name);
  // The model from a model-information dictionary. A model without entry, or without
  // "Interfaces", has USB only.
  static Dict initWithName(const std::string& name, const Dict& modelInfoPlist);
};

}  // namespace vt
