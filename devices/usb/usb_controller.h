#pragma once
// VTUSBController: interface 0 of one USB machine with its pipes, and the plain pipe operations
// on it. VTUSBDeviceController (usb_device_controller.h) finds and opens the machine.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value.h"
#include "platform/usb.h"

namespace vt {

class VTUSBController {
 public:
  VTUSBController() = default;
  // A valid controller closes its pipes first.
  virtual ~VTUSBController();
  VTUSBController(const VTUSBController&) = delete;
  VTUSBController& operator=(const VTUSBController&) = delete;

  // One platform write on the bulk OUT pipe (no-data limit 5000 ms, completion 10000 ms);
  // 0 without writing when no interface is held. written (when given) receives the bytes the
  // machine took, also from a write that failed part way.
  platform::USBReturn writePipeWithBuffer(const std::uint8_t* buffer, std::uint32_t bufSize,
                                          std::uint32_t* written = nullptr);
  // One platform read on the bulk IN pipe, taking what the machine has sent.
  platform::USBReturn readPipeToBuffer(std::uint8_t* buffer, std::uint32_t& bufSize);
  // CLEAR_FEATURE(ENDPOINT_HALT) for the pipe's endpoint, then the host side.
  platform::USBReturn clearEndpointStall(std::uint8_t pipeRef);
  void clearEndpoints();  // bulk IN, then bulk OUT
  void closePipes();      // clearEndpoints, then close and release interface 0
  // Selects the alternate setting of the held interface when it is in another (GET_INTERFACE,
  // then SET_INTERFACE); a stalled reply clears the endpoints, any other failure closes and
  // forgets the interface.
  void selectAlternateSetting(std::uint8_t setting);
  // Records the first bulk IN, bulk OUT and interrupt IN pipes of the held interface.
  platform::USBReturn dealWithPipes();

  // The device's IEEE 1284 ID as a dictionary (GET_DEVICE_ID to the device, the text up to its
  // low length byte, split at ";" and ":"); none when the request fails. status receives the
  // request's result: when the machine is held by another program (exclusive access) the
  // dictionary is the one it gave earlier, if it gave one.
  std::optional<Dict> requestDevice(platform::USBDevice& device,
                                    platform::USBReturn* status = nullptr);
  static std::optional<std::string> requestDeviceName(const Dict& deviceID);  // "MDL"
  static std::optional<std::string> requestVendorName(const Dict& deviceID);  // "MFG"
  static std::vector<std::string> requestDeviceCMD(const Dict& deviceID);     // "CMD" at ","
  // Splits at separator, then each item at keyValueSeparator; items with two fields or more give
  // key -> second field, later keys replacing earlier ones.
  static Dict dictionaryWithString(std::string_view text, std::string_view separator,
                                   std::string_view keyValueSeparator);

  void setDeviceToValid() { mDeviceValid = true; }
  void setDeviceToInvalid() { mDeviceValid = false; }
  bool deviceIsValid() const { return mDeviceValid; }

  std::uint8_t bulkPipeOut() const { return m_bulkPipeOut; }
  std::uint8_t bulkPipeIn() const { return m_bulkPipeIn; }
  std::uint8_t intPipeIn() const { return m_intPipeIn; }
  std::uint8_t numPipes() const { return m_numPipes; }
  std::uint32_t maxBulkPacketSize() const { return m_maxBulkPacketSize; }
  std::uint32_t maxIntPacketSize() const { return m_maxIntPacketSize; }
  const std::optional<std::uint32_t>& locationID() const { return m_locationID; }
  const std::optional<std::uint16_t>& vendorID() const { return m_vendorID; }
  const std::optional<std::uint16_t>& productID() const { return m_productID; }
  const std::optional<std::string>& deviceName() const { return mDeviceName; }
  const std::optional<std::string>& serialNumber() const { return m_serialNumber; }
  const std::optional<std::string>& vendorName() const { return mVendorName; }
  void setLocationID(std::optional<std::uint32_t> id) { m_locationID = id; }
  void setVendorID(std::optional<std::uint16_t> id) { m_vendorID = id; }
  void setProductID(std::optional<std::uint16_t> id) { m_productID = id; }
  void setDeviceName(std::optional<std::string> name) { mDeviceName = std::move(name); }
  void setSerialNumber(std::optional<std::string> serial) { m_serialNumber = std::move(serial); }
  void setVendorName(std::optional<std::string> name) { mVendorName = std::move(name); }

 protected:
  std::uint8_t m_bulkPipeOut = 0;
  std::uint8_t m_bulkPipeIn = 0;
  std::uint8_t m_intPipeIn = 0;
  std::uint8_t m_numPipes = 0;
  std::uint32_t m_maxBulkPacketSize = 0;
  std::uint32_t m_maxIntPacketSize = 0;
  bool mDeviceValid = false;
  std::optional<std::uint32_t> m_locationID;
  std::optional<std::uint16_t> m_vendorID;
  std::optional<std::uint16_t> m_productID;
  std::optional<std::string> mDeviceName;
  std::optional<std::string> m_serialNumber;
  std::optional<std::string> mVendorName;
  std::shared_ptr<platform::USBDevice> mIOService;
  std::shared_ptr<platform::USBInterface> m_inf;
};

}  // namespace vt
