#pragma once
// The USB device registry and user-space access to USB devices and their interfaces: devices in
// registry order, arrival and removal notifications, standard and class control requests,
// string descriptors, interfaces with their pipes, bulk reads and writes with time limits and
// stall clearing. Results are the system's 32-bit return codes below.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/run_loop.h"

namespace vt::platform {

using USBReturn = std::uint32_t;

inline constexpr USBReturn kUSBReturnSuccess = 0;
// A general failure; the wizard's communicator also gives it for a missing buffer.
inline constexpr USBReturn kUSBReturnError = 0xE00002BC;
inline constexpr USBReturn kUSBReturnNoMemory = 0xE00002BD;
// Also the time-out result of the channel's read and write loops.
inline constexpr USBReturn kUSBReturnBadArgument = 0xE00002C2;
// Another client holds the device or the interface.
inline constexpr USBReturn kUSBReturnExclusiveAccess = 0xE00002C5;
inline constexpr USBReturn kUSBReturnUnsupported = 0xE00002C7;
inline constexpr USBReturn kUSBReturnIOError = 0xE00002CA;
inline constexpr USBReturn kUSBReturnNotOpen = 0xE00002CD;
inline constexpr USBReturn kUSBReturnNotPermitted = 0xE00002E2;
inline constexpr USBReturn kUSBReturnUnderrun = 0xE00002E7;
inline constexpr USBReturn kUSBReturnOverrun = 0xE00002E8;
inline constexpr USBReturn kUSBReturnAborted = 0xE00002EB;
inline constexpr USBReturn kUSBReturnNotFound = 0xE00002F0;
inline constexpr USBReturn kUSBPipeStalled = 0xE000404F;
inline constexpr USBReturn kUSBTransactionTimeout = 0xE0004051;
// The general-interest message of a device that was removed.
inline constexpr USBReturn kUSBMessageServiceIsTerminated = 0xE0000010;
inline constexpr USBReturn kUSBNoMatchingDevice = 0xFFFFFFFF;

// The time limits of a transfer (a control request, a pipe read or write), in milliseconds, 0
// for a limit not set. The no-data limit ends a transfer during which nothing has moved for that
// long; the completion limit ends it that long after it began, whatever moved. Both run from the
// start, so a transfer that moves nothing ends after the shorter of the set limits, and one with
// neither set after kUSBDefaultNoDataTimeout. The transfer then ends with kUSBTransactionTimeout
// (a read that received some bytes first delivers them with success). Every backend follows this.
inline constexpr std::uint32_t kUSBDefaultNoDataTimeout = 5000;
// How long a transfer that moves nothing waits before it ends.
std::uint32_t usbTransferWait(std::uint32_t noDataTimeout, std::uint32_t completionTimeout);

// One control request. data holds at least length bytes; lengthDone receives the bytes moved.
// Time limits as for every transfer (above).
struct USBDeviceRequest {
  std::uint8_t requestType = 0;
  std::uint8_t request = 0;
  std::uint16_t value = 0;
  std::uint16_t index = 0;
  std::uint16_t length = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t lengthDone = 0;
  std::uint32_t noDataTimeout = 0;
  std::uint32_t completionTimeout = 0;
};

enum class USBDirection : std::uint8_t { Out = 0, In = 1 };
enum class USBTransferType : std::uint8_t { Control = 0, Isochronous = 1, Bulk = 2, Interrupt = 3 };

struct USBPipeProperties {
  USBDirection direction = USBDirection::Out;
  std::uint8_t number = 0;  // endpoint number, without the direction bit
  USBTransferType transferType = USBTransferType::Control;
  std::uint16_t maxPacketSize = 0;
  std::uint8_t interval = 0;
};

// A registration for notifications; destroying it ends them.
class USBNotification {
 public:
  virtual ~USBNotification() = default;
};

class USBDevice;

// One interface of a device's current configuration. Pipe reference 0 is the default pipe;
// pipe references 1 to numEndpoints() name the interface's endpoints in descriptor order.
class USBInterface {
 public:
  virtual ~USBInterface() = default;

  // Takes the interface for this process (any kernel driver bound to it steps aside until
  // close); kUSBReturnExclusiveAccess when another client holds it.
  virtual USBReturn open() = 0;
  virtual USBReturn close() = 0;

  virtual std::uint8_t interfaceClass() = 0;
  virtual std::uint8_t interfaceSubClass() = 0;
  virtual std::uint8_t interfaceNumber() = 0;
  virtual std::uint8_t configurationValue() = 0;
  virtual std::uint8_t alternateSetting() = 0;
  // Needs the interface open.
  virtual USBReturn setAlternateInterface(std::uint8_t alternateSetting) = 0;
  virtual std::uint8_t numEndpoints() = 0;
  virtual USBReturn pipeProperties(std::uint8_t pipeRef, USBPipeProperties& properties) = 0;

  // A request on the device's default pipe.
  virtual USBReturn controlRequest(USBDeviceRequest& request) = 0;
  // Clears the stall of a pipe (and its data toggle) on the host side.
  virtual USBReturn clearPipeStall(std::uint8_t pipeRef) = 0;
  // Reads what the device has sent on the pipe; a device with nothing to send gives 0 bytes.
  // size is the capacity on entry and the bytes read on return. Needs the interface open.
  virtual USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size) = 0;
  // The same, waiting for data within the limits of a transfer (above): kUSBTransactionTimeout
  // when nothing came.
  virtual USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                             std::uint32_t noDataTimeout, std::uint32_t completionTimeout) = 0;
  // Writes within the limits of a transfer; written (when given) receives the bytes the device
  // took, also when the write ended early, so that a retry sends only the rest.
  virtual USBReturn writePipe(std::uint8_t pipeRef, const std::uint8_t* buffer, std::uint32_t size,
                              std::uint32_t noDataTimeout, std::uint32_t completionTimeout,
                              std::uint32_t* written = nullptr) = 0;

  // The device the interface belongs to.
  virtual std::shared_ptr<USBDevice> device() = 0;
};

// One attached device. The same attachment is always the same object, so that arrivals,
// removals and listings can be matched by identity.
class USBDevice {
 public:
  using MessageHandler = std::function<void(USBReturn message)>;

  virtual ~USBDevice() = default;

  virtual std::uint16_t vendorID() = 0;
  virtual std::uint16_t productID() = 0;
  // Bus number in the top byte, then one hexadecimal digit per hub port from the root.
  virtual std::uint32_t locationID() = 0;
  virtual std::uint8_t serialNumberStringIndex() = 0;
  // The device's name in the registry; empty when unknown.
  virtual std::string registryName() = 0;

  // Opens the device for configuration and interface access. Requests work without it.
  virtual USBReturn open() = 0;
  virtual USBReturn close() = 0;
  virtual USBReturn deviceRequest(USBDeviceRequest& request) = 0;
  // The interfaces of the current configuration, by interface number.
  virtual std::vector<std::shared_ptr<USBInterface>> interfaces() = 0;

  // General-interest messages of the device (kUSBMessageServiceIsTerminated when it is
  // removed), delivered on the loop. Empty when the registration fails.
  virtual std::unique_ptr<USBNotification> addInterestNotification(RunLoop& loop,
                                                                   MessageHandler handler) = 0;
};

class USB {
 public:
  using ArrivalHandler = std::function<void(const std::shared_ptr<USBDevice>& device)>;

  virtual ~USB() = default;

  // The attached devices in registry order.
  virtual std::vector<std::shared_ptr<USBDevice>> devices() = 0;
  // Calls the handler at once, on the calling thread, for every device attached now, then on
  // the loop for each device that arrives later. Empty when the registry cannot be watched.
  virtual std::unique_ptr<USBNotification> addMatchingNotification(RunLoop& loop,
                                                                   ArrivalHandler handler) = 0;
};

// The backend in force for the process (the libusb one unless another was installed).
USB& usb();
// Installs a backend (nullptr restores the libusb one); returns the one it replaces.
USB* setUSB(USB* backend);

}  // namespace vt::platform
