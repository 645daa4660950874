// Where VTDeviceFirmInfoGetter takes the answer lines from: PJL over USB or SNMP over the network.

#include "assistant/firmware/vt_device_firm_info_getter.h"

#include "devices/device/device_keys.h"
#include "devices/pjl/usb_monitor_agent.h"
#include "devices/snmp/maker_objects.h"
#include "devices/snmp/snmp_controller.h"
#include "foundation/log.h"

namespace vt {
namespace {

constexpr int kFirmwareTableRows = 16;
constexpr int kInformationTypeText = 2;

// Empty lines are kept, and a text ending in a line end yields a final empty line: "A\r\n" becomes
// "A" and "". Even an empty text gives one line, so the result never has zero entries.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

}  // namespace

// Picks the transport from the device record and passes the lines to the decoder. The reason for a
// failure stays here or in the log; the caller sees only none.
std::optional<Dict> VTDeviceFirmInfoGetter::getDeviceFirmInfo(const Dict& device) {
  std::optional<Lines> lines;
  if (device.boolean(kVTDeviceIsUSB)) {
    lines = getPJLFirmwareInfoFromUSBDevice(device.text(kVTDeviceDeviceURI));
  } else {
    const Array* addresses = device.array(kVTDeviceIPAddressList);
    // Only the first address is tried. A missing list, an empty one or a first entry that is not
    // text leaves lines unset.
    const std::string* address =
        addresses && !addresses->empty() ? addresses->front().asText() : nullptr;
    std::uint8_t connectionError = 0;
    if (address) lines = getMIBInfoFromNetworkDevice(*address, connectionError);
  }
  // The network path can return a list without lines, when values arrived but none of them was
  // text.
  if (!lines || lines->empty()) return std::nullopt;
  return decodeFirmwareInfo(*lines);
}

std::optional<VTDeviceFirmInfoGetter::Lines>
VTDeviceFirmInfoGetter::getPJLFirmwareInfoFromUSBDevice(const std::string& deviceURI) {
  std::unique_ptr<VTUSBMonitorAgent> agent =
      VTUSBMonitorAgent::initWithDeviceURIAndPrinterID(deviceURI);
  if (!agent) return std::nullopt;
  std::optional<std::string> answer = agent->getFirmwareInfoFromDevice();
  if (!answer) {
    logLine("! firmware information not received over USB");
    return std::nullopt;
  }
  return splitLines(*answer);
}

std::optional<VTDeviceFirmInfoGetter::Lines> VTDeviceFirmInfoGetter::getMIBInfoFromNetworkDevice(
    const std::string& ipAddress, std::uint8_t& connectionErrorStatus) {
  VTSNMPController::ObjectIDs objectIDs;
  // Rows count from 1, so the identifiers end in 1 to 16.
  for (int row = 1; row <= kFirmwareTableRows; ++row)
    objectIDs.push_back(kFirmwareTableOID + std::to_string(row));
  // One type for each object identifier, in step with objectIDs.
  VTSNMPController::InformationTypes types(objectIDs.size(), kInformationTypeText);
  std::optional<Dict> values = VTSNMPController().getDeviceInformationsWithObjectIDs(
      objectIDs, types, ipAddress, connectionErrorStatus);
  if (!values || values->empty()) return std::nullopt;
  Lines lines;
  // Walks the identifiers rather than the dictionary, so the lines come out in row order. The
  // decoder depends on it, since it pairs a FIRMID line with the line that follows. Rows without
  // text are left out.
  for (const std::string& oid : objectIDs) {
    const Value* value = values->find(oid);
    if (const std::string* text = value ? value->asText() : nullptr) lines.push_back(*text);
  }
  return lines;
}

}  // namespace vt
