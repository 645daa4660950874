/*
 * Collects address, name, location and PPD from the two dictionaries and makes one setup call with
 * them, or logs the reason and returns none if the address or the PPD is empty.
 */
#include "assistant/install/device_print_queue.h"

#include "assistant/catalog/vt_lmosx_model.h"
#include "devices/device/device_keys.h"
#include "foundation/log.h"

namespace vt {

std::optional<platform::PrintQueueSetupResult> setUpDevicePrintQueue(const Dict& device,
                                                                     const Dict& model) {
  std::string ppd = model.text(kModelPPDPath);
  std::string uri = device.text(kVTDeviceDeviceURI);
  if (ppd.empty() || uri.empty()) {
    // When both are missing, the log names only the PPD.
    logFormat("no print queue for %s: %s", model.text(kModelName).c_str(),
              ppd.empty() ? "the model names no PPD" : "the machine has no device URI");
    return std::nullopt;
  }
  std::string name = device.text(kVTDeviceModelName);
  if (name.empty()) name = model.text(kModelName);
  return platform::setUpPrintQueue(uri, name, device.text(kVTDeviceLocation), ppd);
}

}  // namespace vt
