#pragma once
// VTUSBMonitorAgent: one PJL question to a USB machine named by its device URI. Each exchange
// opens the machine (retrying every 300 ms while another client holds it), drains stale
// answers, writes the framed command, reads the reply and closes the machine again.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "devices/pjl/monitor_agent.h"
#include "devices/usb/usb_device_controller.h"

namespace vt {

class VTUSBMonitorAgent : public VTMonitorAgent {
 public:
  // The limits, in seconds, of every exchange the system makes.
  static constexpr std::uint32_t kNoDataTimeout = 10;
  static constexpr std::uint32_t kCompletionTimeout = 35;
  // The failure of a write or read without an open machine, of a missing command, of a one-line
  // answer that cannot be extracted.
  static constexpr platform::USBReturn kFailed = 1;

  // None when the URI is missing, unreadable or lacks vendor, model or serial number. The printer
  // ID is not used. Nothing is opened yet.
  static std::unique_ptr<VTUSBMonitorAgent> initWithDeviceURIAndPrinterID(
      const std::string& deviceURI, const std::string& printerID = {});

  // One exchange. retBuffSize is the buffer's capacity on entry and the bytes received on
  // return (0 on failure). Limits in seconds.
  platform::USBReturn commDeviceBidirectional(const std::uint8_t* comm, std::size_t commSize,
                                              std::uint8_t* retBuff, std::size_t& retBuffSize,
                                              std::uint32_t noDataTimeout,
                                              std::uint32_t completionTimeout);
  platform::USBReturn writeCommandOpenedDevice(const std::uint8_t* comm, std::size_t commSize,
                                               std::uint32_t noDataTimeout,
                                               std::uint32_t completionTimeout,
                                               bool setPreSuffixFlg);
  platform::USBReturn writeOpenedDevice(const std::uint8_t* buff, std::size_t buffSize,
                                        std::uint32_t noDataTimeout,
                                        std::uint32_t completionTimeout);
  platform::USBReturn readOpenedDevice(std::uint8_t* buff, std::size_t& retBuffSize,
                                       std::uint32_t noDataTimeout,
                                       std::uint32_t completionTimeout);

  // The answer line of a question, through the process-wide reply buffer; one-line questions of
  // all agents take turns.
  platform::USBReturn getPJLOneLineResponse(const std::uint8_t* command, std::size_t commandSize,
                                            std::uint8_t* retBuffer, std::size_t retBufferSize);
  // "@PJL DINQUIRE SERIALNUMPRN"; none on failure or an empty answer.
  std::optional<std::string> getSerialNumberFromDevice();
  // The reply to "@PJL INFO VTFIRMWARE" as text (up to its first zero byte); none when the
  // exchange failed before anything arrived.
  std::optional<std::string> getFirmwareInfoFromDevice();

  VTUSBDeviceController& controller() { return *mVTUSBDeviceController; }

 private:
  explicit VTUSBMonitorAgent(std::unique_ptr<VTUSBDeviceController> controller)
      : mVTUSBDeviceController(std::move(controller)) {}

  std::unique_ptr<VTUSBDeviceController> mVTUSBDeviceController;
};

}  // namespace vt
