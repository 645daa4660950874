#pragma once
// USB devices whose machine is a model reached some other way than a bus: in-process (the fake
// backend of sim/fake/) or over the simulator's socket (platform/simulator/). The device and
// interface state every such backend keeps is here once: attachment and removal messages,
// claiming (a second open of a held interface is exclusive access), pipe references to endpoint
// addresses, the direction of each pipe, and the time limits of platform/usb.h. What differs
// between backends is only how the machine is reached: a USBInterfacePort.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/clock.h"
#include "platform/usb.h"
#include "platform/usb_observer.h"

namespace vt::platform {

// One endpoint as a machine model describes it.
struct USBEndpointModel {
  std::uint8_t address = 0;  // with 0x80 for IN
  USBTransferType type = USBTransferType::Bulk;
  std::uint16_t maxPacketSize = 512;
  std::uint8_t interval = 0;
};

// One interface of a machine as the host reaches it. Results are the system's USB codes.
class USBInterfacePort {
 public:
  virtual ~USBInterfacePort() = default;
  virtual USBReturn claim() = 0;
  virtual USBReturn release() = 0;
  virtual std::uint8_t alternateSetting() = 0;
  virtual USBReturn setAlternateSetting(std::uint8_t setting) = 0;
  // The endpoints of the current setting, in descriptor order.
  virtual std::vector<USBEndpointModel> endpoints() = 0;
  virtual USBReturn clearHostStall(std::uint8_t address) = 0;
  // taken receives the bytes the machine took, also when it stopped part way.
  virtual USBReturn bulkOut(std::uint8_t address, const std::uint8_t* bytes, std::uint32_t size,
                            std::uint32_t& taken) = 0;
  // What the machine has to send, waiting up to waitMs for it to have something (0: no wait);
  // success with size 0 when nothing came.
  virtual USBReturn bulkIn(std::uint8_t address, std::uint8_t* buffer, std::uint32_t& size,
                           std::uint32_t waitMs) = 0;
};

// A device of a model: its identity as given, requests while attached, removal by detach().
class ModelUSBDevice : public USBDevice, public std::enable_shared_from_this<ModelUSBDevice> {
 public:
  struct Identity {
    std::uint16_t vendorID = 0;
    std::uint16_t productID = 0;
    std::uint32_t locationID = 0;
    std::uint8_t serialNumberStringIndex = 0;
    std::string registryName;
    std::uint8_t configurationValue = 1;
  };

  explicit ModelUSBDevice(Identity identity) : identity_(std::move(identity)) {}

  std::uint16_t vendorID() override { return identity_.vendorID; }
  std::uint16_t productID() override { return identity_.productID; }
  std::uint32_t locationID() override { return identity_.locationID; }
  std::uint8_t serialNumberStringIndex() override { return identity_.serialNumberStringIndex; }
  std::string registryName() override { return identity_.registryName; }
  std::uint8_t configurationValue() const { return identity_.configurationValue; }
  USBReturn open() override;
  USBReturn close() override { return kUSBReturnSuccess; }
  USBReturn deviceRequest(USBDeviceRequest& request) override;
  std::unique_ptr<USBNotification> addInterestNotification(RunLoop& loop,
                                                           MessageHandler handler) override;

  // The machine went away: every request fails from now on and the interest handlers hear it.
  void detach();
  bool attached() const { return attached_; }

 protected:
  // A control request to the machine, while attached.
  virtual USBReturn machineRequest(USBDeviceRequest& request) = 0;

 private:
  Identity identity_;
  std::atomic<bool> attached_{true};
  std::mutex mutex_;
  std::vector<USBInterestObserver> interests_;
};

// One interface of a model device over its port.
class ModelUSBInterface : public USBInterface {
 public:
  struct Description {
    std::uint8_t number = 0;
    std::uint8_t interfaceClass = 0;
    std::uint8_t interfaceSubClass = 0;
  };
  // A transaction the machine refuses at once still takes this long on the bus.
  static constexpr Duration kTransactionTime = std::chrono::milliseconds(1);

  ModelUSBInterface(std::shared_ptr<ModelUSBDevice> device, Description description,
                    std::unique_ptr<USBInterfacePort> port);
  ~ModelUSBInterface() override { close(); }

  USBReturn open() override;
  USBReturn close() override;
  std::uint8_t interfaceClass() override { return description_.interfaceClass; }
  std::uint8_t interfaceSubClass() override { return description_.interfaceSubClass; }
  std::uint8_t interfaceNumber() override { return description_.number; }
  std::uint8_t configurationValue() override { return device_->configurationValue(); }
  std::uint8_t alternateSetting() override { return port_->alternateSetting(); }
  USBReturn setAlternateInterface(std::uint8_t setting) override;
  std::uint8_t numEndpoints() override;
  USBReturn pipeProperties(std::uint8_t pipeRef, USBPipeProperties& properties) override;
  USBReturn controlRequest(USBDeviceRequest& request) override;
  USBReturn clearPipeStall(std::uint8_t pipeRef) override;
  USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size) override;
  USBReturn readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                     std::uint32_t noDataTimeout, std::uint32_t completionTimeout) override;
  USBReturn writePipe(std::uint8_t pipeRef, const std::uint8_t* buffer, std::uint32_t size,
                      std::uint32_t noDataTimeout, std::uint32_t completionTimeout,
                      std::uint32_t* written = nullptr) override;
  std::shared_ptr<USBDevice> device() override { return device_; }

 private:
  USBReturn usable() const;
  // The endpoint address behind a pipe reference of an open interface, checked for direction.
  USBReturn endpointAddress(std::uint8_t pipeRef, USBDirection direction, std::uint8_t& address);
  USBReturn read(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                 std::uint32_t waitMs, bool timesOut);

  std::shared_ptr<ModelUSBDevice> device_;
  Description description_;
  std::unique_ptr<USBInterfacePort> port_;
  bool open_ = false;
};

}  // namespace vt::platform
