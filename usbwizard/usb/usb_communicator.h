#pragma once
// TAVOUSBCommunicator: the wizard's device layer on USB. It walks the attached devices, builds
// a device URI for each printer it can identify, opens interface 0 of the one a URI names, and
// reads and writes its bulk pipes. It holds the state of one device at a time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "devices/usb/usb_controller.h"
#include "foundation/value.h"
#include "platform/usb.h"

namespace vt {

class TAVOUSBCommunicator : public VTUSBController {
 public:
  // The device was not found or could not be opened.
  static constexpr platform::USBReturn kNotFound = 7;
  static constexpr std::uint32_t kNoDataTimeoutMs = 1000;
  static constexpr std::uint32_t kCompletionTimeoutMs = 3000;

  TAVOUSBCommunicator() = default;
  ~TAVOUSBCommunicator() override;

  // {"deviceInformation": [{"modelName", "serialNumber", "deviceURI"}, ...]} in bus order, at
  // most maxCount devices looked at.
  std::optional<Dict> picupUSBDevice(std::size_t maxCount);
  // 0 with interface 0 of the device with this URI open, else kNotFound.
  platform::USBReturn openUSBDevice(const std::string& deviceURI);
  // One write on the bulk OUT pipe; kUSBReturnError for no bytes.
  platform::USBReturn writePipeWithBuffer(const std::uint8_t* buffer, std::uint32_t bufSize);
  // One read on the bulk IN pipe; bufSize is the capacity on entry, the bytes read on return. A
  // machine with nothing to send within the no-data limit gives 0 bytes.
  platform::USBReturn readPipeToBuffer(std::uint8_t* buffer, std::uint32_t& bufSize);

  platform::USBReturn dealWithDevice(platform::USBDevice& device);
  void dealWithInterface(const std::shared_ptr<platform::USBInterface>& interface);
  // MFG and MDL of the device's IEEE 1284 ID: the text after the 2-byte length up to
  // min(length, 255), at most 253 characters, split at ";" and ":" with later keys winning.
  void requestDeviceName(platform::USBDevice& device);
  void requestSerialNumber(platform::USBDevice& device);
  // "usb://" manufacturer "/" model "?serial=" serial, nothing escaped, "Unknown" for a
  // missing manufacturer or model.
  static std::string createDeviceURI(const std::optional<std::string>& manufacturer,
                                     const std::optional<std::string>& modelName,
                                     const std::optional<std::string>& deviceSerial,
                                     std::uint32_t locationID);
  // The record of the current device; none unless model, serial number and URI are all known.
  std::optional<Dict> makeInformationDictionary() const;
  void initInstanceVariables();

  const std::string& deviceURI() const { return m_deviceURI; }
  const std::string& deviceFullName() const { return mDeviceName_; }
  const std::optional<std::string>& modelName() const { return m_modelName; }
  bool interfaceOpen() const { return m_inf != nullptr; }

 private:
  std::string mDeviceName_;  // "MFG MDL"
  std::optional<std::string> m_modelName;
  std::string m_deviceURI;
  bool mOpening = false;
};

}  // namespace vt
