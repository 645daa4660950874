// vtdiag firmware-query --server URL (--usb URI | --ip ADDRESS | --request FILE): the firmware
// server query for one machine, as the assistant runs it. Prints the request sent and the
// response information as XML property lists, then as its last line the download address of
// the first response row, or "no update" when there is none or the query failed (status 1).
// --request FILE reads the request dictionary from a property list instead of asking a machine.

#include <cstdio>

#include "assistant/firmware/vt_firm_update_check_controller.h"
#include "devices/device/device_keys.h"
#include "foundation/files.h"
#include "foundation/plist.h"
#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

void printPlist(const std::optional<vt::Dict>& document) {
  std::string xml = vt::toXmlPlist(vt::Value(document.value_or(vt::Dict())));
  std::fwrite(xml.data(), 1, xml.size(), stdout);
}

int firmwareQueryCommand(const std::vector<std::string>& arguments) {
  std::string server;
  vt::Dict device;
  std::string requestFile;
  int sources = 0;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) return usageError("missing value after " + arguments[i]);
    const std::string& option = arguments[i];
    const std::string& value = arguments[i + 1];
    if (option == "--server") {
      server = value;
    } else if (option == "--usb") {
      device = vt::Dict{{vt::kVTDeviceIsUSB, true}, {vt::kVTDeviceDeviceURI, value}};
      ++sources;
    } else if (option == "--ip") {
      device =
          vt::Dict{{vt::kVTDeviceIsUSB, false}, {vt::kVTDeviceIPAddressList, vt::Array{value}}};
      ++sources;
    } else if (option == "--request") {
      if (!vt::fileExists(value)) return usageError("no request file at " + value);
      requestFile = value;
      ++sources;
    } else {
      return usageError("unknown option " + option);
    }
  }
  if (server.empty() || sources != 1) {
    return usageError(
        "firmware-query takes --server URL and one of --usb URI, --ip ADDRESS, --request FILE");
  }

  vt::Dict settings{{vt::kVTFirmUpdateCheckControllerServerURL, server}};
  if (!requestFile.empty()) settings.set(vt::kVTFirmUpdateDummyFirmInfoFile, requestFile);
  vt::VTFirmUpdateCheckController controller(settings);
  std::optional<std::string> address = controller.getNewFirmUpdateToolPath(device);
  printPlist(controller.requestInfo().infoFirmUpdate());
  printPlist(controller.responseInfo().infoFirmUpdate());
  std::printf("%s\n", address && !address->empty() ? address->c_str() : "no update");
  return address ? 0 : 1;
}

const Registration registration(
    "firmware-query", "firmware-query --server URL (--usb URI | --ip ADDRESS | --request FILE)",
    firmwareQueryCommand);

}  // namespace
}  // namespace vtdiag
