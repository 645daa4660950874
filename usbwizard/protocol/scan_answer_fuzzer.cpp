// Arbitrary machine answers through the scan-answer parser and the answer after an echoed
// command. The first byte picks the command the answer is searched for.

#include <cstddef>
#include <cstdint>
#include <string>

#include "usbwizard/model/device_info.h"
#include "usbwizard/protocol/setup_machine.h"
#include "usbwizard/protocol/wireless_jobs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::string_view kCommands[] = {
      vt::kTAVOScanResultCommand, vt::kTAVOWirelessOptionCommand, "@PJL INQUIRE", "\""};
  std::string_view command = kCommands[data[0] % 4];
  std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::optional<std::string> payload =
      vt::TAVOSetupMachine::pickupResponseWithPJLCommand(command, answer);
  for (const std::string& text : {answer, payload.value_or(std::string())}) {
    vt::TAVOSetupMachine::leadingInteger(text);
    if (std::optional<vt::Array> list = vt::TAVOSetupMachine::strResultToArrResult(text)) {
      vt::TAVODeviceInfo::fromNetworkList(*list);
    }
  }
  return 0;
}
