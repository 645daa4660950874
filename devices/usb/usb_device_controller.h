#pragma once
// VTUSBDeviceController: finds the machine a device URI names (by model and serial number)
// among the attached USB devices, opens interface 0 with its bulk pipes, and reads and writes
// with time limits. Used by one thread at a time; reads and writes block it.

#include <atomic>
#include <memory>

#include "devices/usb/usb_controller.h"

namespace vt {

class VTUSBDeviceController : public VTUSBController {
 public:
  // The result of writes and reads whose time ran out.
  static constexpr platform::USBReturn kTimedOut = platform::kUSBReturnBadArgument;

  // Needs "VendorName", "ModelName" and "SerialNumber" of a URI dictionary, else none.
  static std::unique_ptr<VTUSBDeviceController> initWithDeviceURIDict(const Dict& uriDict);

  // 0 with interface 0 held; kUSBReturnExclusiveAccess when the machine is held by another
  // client; kUSBNoMatchingDevice when no attached device matches.
  platform::USBReturn openUSBDevice();
  // Clears stalls, closes and releases interface 0 and marks the device invalid.
  void closeUSBDevice();

  using VTUSBController::readPipeToBuffer;
  using VTUSBController::writePipeWithBuffer;
  // Repeats the plain write until it succeeds, for 3 seconds at most (then kTimedOut); each try
  // sends only what the machine has not taken yet. The two limits are not used.
  platform::USBReturn writePipeWithBuffer(const std::uint8_t* buffer, std::uint32_t bufSize,
                                          std::uint32_t noDataTimeout,
                                          std::uint32_t completionTimeout);
  // Reads until data has arrived and a further read brings nothing, polling every 100 ms, or
  // until the buffer is full. kTimedOut when nothing arrived within noDataTimeout seconds or
  // completionTimeout seconds have passed; bufSize then holds the bytes read so far.
  platform::USBReturn readPipeToBuffer(std::uint8_t* buffer, std::uint32_t& bufSize,
                                       std::uint32_t noDataTimeout,
                                       std::uint32_t completionTimeout);

  platform::USBReturn dealWithDevice(const std::shared_ptr<platform::USBDevice>& device);
  platform::USBReturn dealWithInterface(const std::shared_ptr<platform::USBInterface>& interface);

  const std::vector<std::string>& deviceCMD() const { return mDeviceCMD; }
  void cancelPipe() { mCancel = true; }
  void clearCancelPipe() { mCancel = false; }
  bool didCanceled() const { return mCancel; }

 private:
  std::vector<std::string> mDeviceCMD;
  std::atomic<bool> mCancel{false};
  // The alternate setting whose pipes were found (1 when setting 0 has none); the open keeps it.
  std::uint8_t mAlternateSetting = 0;
};

}  // namespace vt
