#pragma once
// A USB device and its interfaces on libusb-1.0. Only printer-class interfaces are ever claimed
// (interfaceAccess, libusb_errors.h); a device without one is touched no further than its
// descriptors. Control requests addressed to a printer interface that this process has not taken
// take it for the length of the request, so that the printer-class kernel driver steps aside and
// comes back afterwards.

#include <libusb.h>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/usb.h"

namespace vt::platform {

class LibusbDevice : public USBDevice, public std::enable_shared_from_this<LibusbDevice> {
 public:
  // Takes a reference; startEvents makes sure removals are reported, true when they will be.
  LibusbDevice(libusb_device* device, std::function<bool()> startEvents);
  ~LibusbDevice() override;

  std::uint16_t vendorID() override { return descriptor_.idVendor; }
  std::uint16_t productID() override { return descriptor_.idProduct; }
  std::uint32_t locationID() override { return location_; }
  std::uint8_t serialNumberStringIndex() override { return descriptor_.iSerialNumber; }
  std::string registryName() override { return name_; }
  USBReturn open() override;
  USBReturn close() override;
  USBReturn deviceRequest(USBDeviceRequest& request) override;
  std::vector<std::shared_ptr<USBInterface>> interfaces() override;
  std::unique_ptr<USBNotification> addInterestNotification(RunLoop& loop,
                                                           MessageHandler handler) override;

  // Called by the backend when libusb reports the device gone.
  void terminated();

  // Used by the interfaces.
  USBReturn claim(std::uint8_t interfaceNumber);
  USBReturn release(std::uint8_t interfaceNumber);
  bool claimed(std::uint8_t interfaceNumber);
  // interfaceAccess of the active configuration.
  USBReturn mayTake(std::uint8_t interfaceNumber);
  // The open handle, opened on first use; nullptr with the reason in result.
  libusb_device_handle* handle(USBReturn& result);

 private:
  struct Interest;
  class InterestRegistration;

  libusb_device* device_;
  std::function<bool()> startEvents_;
  libusb_device_descriptor descriptor_{};
  std::uint32_t location_ = 0;
  std::string name_;
  std::mutex mutex_;
  libusb_device_handle* handle_ = nullptr;
  std::set<std::uint8_t> claimed_;
  std::vector<std::shared_ptr<Interest>> interests_;
};

class LibusbInterface : public USBInterface {
 public:
  struct Setting {
    std::uint8_t alternateSetting = 0;
    std::uint8_t interfaceClass = 0;
    std::uint8_t interfaceSubClass = 0;
    std::vector<libusb_endpoint_descriptor> endpoints;
  };

  LibusbInterface(std::shared_ptr<LibusbDevice> device, std::uint8_t number,
                  std::uint8_t configuration, std::vector<Setting> settings);

  USBReturn open() override;
  USBReturn close() override;
  std::uint8_t interfaceClass() override { return setting().interfaceClass; }
  std::uint8_t interfaceSubClass() override { return setting().interfaceSubClass; }
  std::uint8_t interfaceNumber() override { return number_; }
  std::uint8_t configurationValue() override { return configuration_; }
  std::uint8_t alternateSetting() override { return setting().alternateSetting; }
  USBReturn setAlternateInterface(std::uint8_t alternateSetting) override;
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
  const Setting& setting() const { return settings_[current_]; }
  // The endpoint behind a pipe reference of the current setting, or nullptr.
  const libusb_endpoint_descriptor* endpoint(std::uint8_t pipeRef) const;
  USBReturn transfer(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                     unsigned int timeout, bool nothingIsSuccess);

  std::shared_ptr<LibusbDevice> device_;
  std::uint8_t number_;
  std::uint8_t configuration_;
  std::vector<Setting> settings_;
  std::size_t current_ = 0;
};

}  // namespace vt::platform
