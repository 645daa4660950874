/*
 * Flattens one model's entry in the model information into a dictionary that has the same eight
 * keys whatever the input lacks. Missing or mistyped parts fall back to defaults instead of
 * failing, and an unreadable file counts as an empty one.
 */
#include "assistant/catalog/vt_lmosx_model.h"

#include "assistant/catalog/media_files.h"

namespace vt {

Dict VTLMOSXModel::initWithName(const std::string& name) {
  return initWithName(name, readMediaFile(readCommonInfo(), "ModelInfo").value_or(Dict{}));
}

Dict VTLMOSXModel::initWithName(const std::string& name, const Dict& modelInfoPlist) {
  const Dict* models = modelInfoPlist.dict("Model");
  const Dict* entry = models ? models->dict(name) : nullptr;
  const Dict* interfaces = entry ? entry->dict("Interfaces") : nullptr;
  // Has to outlive i, which refers to it when there are no interfaces.
  const Dict none;
  const Dict& i = interfaces ? *interfaces : none;
  return Dict{
      {kModelName, name},
      {kModelHWKID, entry ? entry->text("HWKID") : std::string()},
      {kModelSupportUSB, i.boolean("USB", true)},
      {kModelSupportEthernet, i.boolean("WiredLAN")},
      {kModelSupportWiFi, i.boolean("WirelessLAN")},
      {kModelSupportBluetooth, i.boolean("Bluetooth")},
      {kModelSupportWiFiOption, i.boolean("OptionWirelessLAN")},
      {kModelPPDPath, entry ? entry->text("PPD") : std::string()},
  };
}

}  // namespace vt
