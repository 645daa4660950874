// Arbitrary bytes through the readers of device-ID replies and the one-line answer extraction.
// Inputs are copied into buffers of exactly their size, so that any read past them is caught.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "devices/pjl/pjl_utility.h"
#include "devices/usb/device_id.h"
#include "devices/usb/usb_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t selector = data[0];
  std::vector<std::uint8_t> input(data + 1, data + size);

  if (selector & 1) {
    // A device-ID reply, read every way the channel reads one.
    const std::uint8_t* reply = input.data();
    std::optional<std::string> text = vt::deviceIDTextByDeclaredLength(reply, input.size());
    if (text) {
      vt::VTUSBCopyDeviceIDValue(*text, "MDL:", "MODEL:");
      vt::VTUSBCopyDeviceIDValue(*text, "SERN:", "SN:");
    }
    std::string watchText = vt::deviceIDTextAfterLength(reply, input.size());
    vt::deviceIDField(watchText, "MFG:");
    vt::deviceIDField(watchText, "MDL:");
    vt::Dict fields = vt::VTUSBController::dictionaryWithString(
        vt::deviceIDTextByLowLengthByte(reply, input.size()), ";", ":");
    vt::VTUSBController::requestDeviceCMD(fields);
    return 0;
  }

  // A command and a reply: the first input byte says how long the command is.
  std::size_t commandSize = input[0] % input.size();
  std::vector<std::uint8_t> command(input.begin() + 1, input.begin() + 1 + commandSize);
  std::vector<std::uint8_t> reply(input.begin() + 1 + commandSize, input.end());
  std::vector<std::uint8_t> answer(1 + selector % 64);
  vt::VTPJLUtilityGetOneLineResponse(reply.data(), reply.size(), command.data(), command.size(),
                                     answer.data(), answer.size());
  return 0;
}
