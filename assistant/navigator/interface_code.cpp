/*
 * Turns five interface flags into one number and reduces a list of model names to the number they
 * share. Names are first looked up as dictionaries, and the dictionary's flags then go through the
 * same formula.
 */
#include "assistant/navigator/interface_code.h"

#include "assistant/catalog/vt_lmosx_model.h"

namespace vt {

int interfaceCode(bool usb, bool ethernet, bool wirelessLAN, bool bluetooth, bool wirelessOption) {
  if (wirelessLAN && wirelessOption) return 0;
  int group = usb ? (ethernet ? 0 : 1) : (ethernet ? 2 : 3);
  int kind = 6;
  // The first match wins, so the pairs are tested before the single interfaces: USB, wireless LAN
  // and Bluetooth give 6 x 1 + 1 = 7, not 9.
  if (wirelessLAN && bluetooth) {
    kind = 1;
  } else if (bluetooth && wirelessOption) {
    kind = 2;
  } else if (wirelessLAN) {
    kind = 3;
  } else if (wirelessOption) {
    kind = 4;
  } else if (bluetooth) {
    kind = 5;
  }
  return 6 * group + kind;
}

int interfaceCodeOfModel(const Dict& model) {
  return interfaceCode(model.boolean(kModelSupportUSB), model.boolean(kModelSupportEthernet),
                       model.boolean(kModelSupportWiFi), model.boolean(kModelSupportBluetooth),
                       model.boolean(kModelSupportWiFiOption));
}

int isIFType(const std::string& modelName) {
  return interfaceCodeOfModel(VTLMOSXModel::initWithName(modelName));
}

int checkIF(const std::vector<std::string>& modelNames) {
  if (modelNames.empty()) return isIFType("");
  int code = isIFType(modelNames.front());
  for (std::size_t i = 1; i < modelNames.size(); ++i) {
    if (isIFType(modelNames[i]) != code) return 0;
  }
  return code;
}

}  // namespace vt
