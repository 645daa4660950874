#pragma once
// TAVOUSBCommunicatorController: the wizard's requests to its machine over USB. It finds the
// device URI of the target model (waiting for the machine when asked to) and sends, reads, or
// sends then reads bytes and text; each request opens the machine, transfers and closes it.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/value.h"
#include "usbwizard/usb/usb_communicator.h"

namespace vt {

class TAVOUSBCommunicatorController {
 public:
  static constexpr std::size_t kReadBufferSize = 3072;
  static constexpr int kDeviceLookups = 15;

  // Looks the model up once; the device URI stays none when it is not attached.
  explicit TAVOUSBCommunicatorController(std::optional<std::string> modelName);

  // The URI of the first device in bus order whose "MDL" is exactly the model name.
  std::optional<std::string> deviceURIWithModelName(const std::optional<std::string>& modelName);
  // Up to 15 look-ups one second apart; false (and "! Wating device timeout") when all fail.
  bool waitReadyAndSetDeviceURI();

  platform::USBReturn sendData(const std::optional<Data>& bytes);
  std::optional<Data> readData(double timeoutSeconds);
  // Drains stale answers, sends, then reads the answer.
  std::optional<Data> sendAndReadData(const std::optional<Data>& bytes, double timeoutSeconds);
  // ASCII; 1 for no text or text that is not ASCII.
  platform::USBReturn sendString(const std::optional<std::string>& text);
  std::optional<std::string> readString(double timeoutSeconds);
  // UTF-8 both ways.
  std::optional<std::string> sendAndReadString(const std::optional<std::string>& text,
                                               double timeoutSeconds);

  platform::USBReturn sendDataToOpenedDevice(const std::optional<Data>& bytes);
  std::optional<Data> readDataFromOpenedDevice(double timeoutSeconds);
  platform::USBReturn readTrashDataFromOpenedDevice();

  std::optional<std::string> deviceURI() const;
  void setDeviceURI(std::optional<std::string> uri);
  std::optional<std::string> modelName() const;
  void setModelName(std::optional<std::string> name);

  TAVOUSBCommunicator& communicator() { return communicator_; }

 private:
  TAVOUSBCommunicator communicator_;
  mutable std::mutex mutex_;  // the two strings are read and written whole
  std::optional<std::string> mDeviceURI;
  std::optional<std::string> mModelName;
};

}  // namespace vt
