/*
 * Searches the attached devices for one that passes the stored filters, claims its interface 0,
 * and then moves data with timed loops around the base class's single transfers. The identity
 * fields are filters before a match and describe the machine after it, so a later open looks for
 * that same machine. A non-null m_inf is what marks the interface as held, and it decides whether
 * an open succeeded. Open before transferring: a write with no interface reports success without
 * sending anything. The cancel flag stays set until the next open or an explicit clear.
 */
#include "devices/usb/usb_device_controller.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "devices/usb/string_descriptor.h"
#include "foundation/clock.h"

namespace vt {

using namespace vt::platform;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t kAppleVendorID = 0x05AC;
constexpr auto kWriteRetryTime = 3000ms;
constexpr auto kReadPoll = 100ms;

std::optional<std::string> text(const Dict& dict, const char* key) {
  const Value* v = dict.find(key);
  return v && v->asText() ? std::optional<std::string>(*v->asText()) : std::nullopt;
}

}  // namespace

std::unique_ptr<VTUSBDeviceController> VTUSBDeviceController::initWithDeviceURIDict(
    const Dict& uriDict) {
  std::optional<std::string> vendor = text(uriDict, "VendorName");
  std::optional<std::string> model = text(uriDict, "ModelName");
  std::optional<std::string> serial = text(uriDict, "SerialNumber");
  // The vendor name is required but not compared during the search; a match replaces it with the
  // name from the device ID.
  if (!vendor || !model || !serial) return nullptr;
  auto controller = std::make_unique<VTUSBDeviceController>();
  controller->mVendorName = vendor;
  controller->mDeviceName = model;
  controller->m_serialNumber = serial;
  return controller;
}

USBReturn VTUSBDeviceController::openUSBDevice() {
  // A cancel left from an earlier session would make each timed read return empty at once.
  mCancel = false;
  USBReturn result = kUSBNoMatchingDevice;
  bool taken = false;
  for (const auto& device : usb().devices()) {
    USBReturn r = dealWithDevice(device);
    // Busy means the wanted machine was found, so the search ends here instead of trying other
    // devices.
    if (r == kUSBReturnExclusiveAccess) {
      result = r;
      break;
    }
    if (r == kUSBReturnSuccess && m_inf) {
      taken = true;
      break;
    }
  }
  if (taken) {
    setDeviceToValid();
    return kUSBReturnSuccess;
  }
  setDeviceToInvalid();
  return result;
}

void VTUSBDeviceController::closeUSBDevice() {
  closePipes();
  setDeviceToInvalid();
}

// Checks run from descriptor fields to requests, and no field changes until all of them pass. A
// filter without a value accepts any device.
USBReturn VTUSBDeviceController::dealWithDevice(const std::shared_ptr<USBDevice>& device) {
  std::uint16_t vendor = device->vendorID();
  // Tested first, so that these devices are sent no request at all.
  if (vendor == kAppleVendorID) return kUSBNoMatchingDevice;
  if (m_vendorID && *m_vendorID != vendor) return kUSBNoMatchingDevice;
  std::uint16_t product = device->productID();
  std::uint32_t location = device->locationID();
  if (m_locationID && *m_locationID != location) return kUSBNoMatchingDevice;

  USBReturn idStatus = kUSBReturnError;
  std::optional<Dict> deviceID = requestDevice(*device, &idStatus);
  std::optional<std::string> model = deviceID ? requestDeviceName(*deviceID) : std::nullopt;
  // A machine another program holds answers no device-ID request: it is recognised by the
  // identifier it gave earlier, else by its serial number alone, and reported busy.
  bool busy = idStatus == kUSBReturnExclusiveAccess;
  bool modelUnknown = busy && !deviceID && m_serialNumber;
  // A busy machine that earlier gave "XJ 200" is rejected when "XJ 100" is wanted, because its ID
  // is known; only a missing ID lets the serial number decide alone.
  if (mDeviceName && model != mDeviceName && !modelUnknown) return kUSBNoMatchingDevice;

  std::uint8_t serialIndex = device->serialNumberStringIndex();
  // Index 0 means that the device has no serial-number string.
  if (serialIndex == 0) return kUSBNoMatchingDevice;
  char serial[256];
  // Asked in the device's own language: a device need not answer one it does not have (0).
  if (VTUSBCopyStringDescriptor(*device, serialIndex, serial, sizeof serial,
                                VTUSBStringLanguage(*device)) !=
          kUSBReturnSuccess ||
      serial[0] == '\0') {
    return kUSBNoMatchingDevice;
  }
  if (m_serialNumber && *m_serialNumber != serial) return kUSBNoMatchingDevice;
  if (busy) return kUSBReturnExclusiveAccess;  // the filters stay as they are for the next try

  // From here the filters also include the vendor and the location, so a later open accepts this
  // machine only at the same port.
  m_vendorID = vendor;
  m_productID = product;
  m_locationID = location;
  mVendorName = deviceID ? requestVendorName(*deviceID) : std::nullopt;
  mDeviceName = model;
  m_serialNumber = std::string(serial);
  mDeviceCMD = deviceID ? requestDeviceCMD(*deviceID) : std::vector<std::string>{};

  USBReturn opened = device->open();
  if (opened == kUSBReturnExclusiveAccess) return opened;
  // Other failures count as no match, which lets the search go on to the next device.
  if (opened != kUSBReturnSuccess) return kUSBNoMatchingDevice;

  USBReturn result = kUSBNoMatchingDevice;
  for (const auto& interface : device->interfaces()) {
    if (dealWithInterface(interface) == kUSBReturnExclusiveAccess) {
      result = kUSBReturnExclusiveAccess;
    }
    if (m_inf) break;
  }
  // Passes the setting in which the pipes were found; asking for 0 regardless would take away
  // pipes that exist only in setting 1. This call can also drop the interface, so m_inf is tested
  // again below.
  selectAlternateSetting(mAlternateSetting);
  device->close();
  return m_inf ? kUSBReturnSuccess : result;
}

USBReturn VTUSBDeviceController::dealWithInterface(const std::shared_ptr<USBInterface>& interface) {
  // The number is checked before the interface is taken, so that the kernel drivers of the
  // machine's other functions (a card reader, a scanner) keep their interfaces.
  if (interface->interfaceNumber() != 0) return kUSBNoMatchingDevice;
  if (USBReturn r = interface->open(); r != kUSBReturnSuccess) return r;
  mIOService = interface->device();
  m_inf = interface;
  m_numPipes = interface->numEndpoints();
  mAlternateSetting = 0;
  // A machine whose setting 0 has no endpoints has its pipes in setting 1, and stays there.
  if (m_numPipes == 0 && interface->setAlternateInterface(1) == kUSBReturnSuccess) {
    m_numPipes = interface->numEndpoints();
    mAlternateSetting = 1;
  }
  // Undoes the claim, so that m_inf is never left pointing to an interface whose pipes were not
  // found.
  if (USBReturn r = dealWithPipes(); r != kUSBReturnSuccess) {
    interface->close();
    m_inf.reset();
    return r;
  }
  return kUSBReturnSuccess;
}

// The time limit is checked only after a failed try, so one try that blocks for 5 seconds makes
// the call last 5 seconds, not 3. Retries follow each other without a pause.
USBReturn VTUSBDeviceController::writePipeWithBuffer(const std::uint8_t* buffer,
                                                     std::uint32_t bufSize, std::uint32_t,
                                                     std::uint32_t) {
  if (!m_inf) return kUSBReturnSuccess;
  TimePoint start = clock().now();
  std::uint32_t sent = 0;
  while (true) {
    std::uint32_t taken = 0;
    USBReturn r = writePipeWithBuffer(buffer + sent, bufSize - sent, &taken);
    // Capped so that bufSize - sent cannot wrap below zero. If 4 of 14 bytes are taken, the next
    // try sends 10 from offset 4.
    sent += std::min(taken, bufSize - sent);
    // A failed try that still delivered the last bytes counts as success; repeating it would have
    // nothing left to send.
    if (r == kUSBReturnSuccess || sent == bufSize) return kUSBReturnSuccess;
    // Cancelling stops the retries, not the first try, and the caller gets the pipe's own error.
    if (mCancel) return r;
    if (clock().now() - start >= kWriteRetryTime) return kTimedOut;
  }
}

USBReturn VTUSBDeviceController::readPipeToBuffer(std::uint8_t* buffer, std::uint32_t& bufSize,
                                                  std::uint32_t noDataTimeout,
                                                  std::uint32_t completionTimeout) {
  // bufSize carries the capacity in and the byte count out; it is zeroed now so that a cancelled
  // read reports no bytes.
  const std::uint32_t capacity = bufSize;
  bufSize = 0;
  if (mCancel) return kUSBReturnSuccess;
  const TimePoint start = clock().now();
  const Duration noData = std::chrono::seconds(noDataTimeout);
  const Duration completion = std::chrono::seconds(completionTimeout);
  std::uint32_t total = 0;
  while (true) {
    std::uint32_t got = capacity - total;
    USBReturn r = readPipeToBuffer(buffer + total, got);
    // A pipe error is not retried, but the bytes gathered before it are still reported.
    if (r != kUSBReturnSuccess) {
      bufSize = total;
      return r;
    }
    total += got;
    // An empty read ends the answer only once something has arrived; before that it means the
    // machine is not ready yet. With 10 bytes waiting and room for 64, the first read brings 10,
    // the second, 100 ms later, brings none, and the loop ends.
    if ((got == 0 && total > 0) || total == capacity) break;
    Duration elapsed = clock().now() - start;
    // The completion limit applies even while data keeps coming, the no-data limit only until the
    // first byte.
    if (elapsed >= completion || (total == 0 && elapsed >= noData)) {
      bufSize = total;
      return kTimedOut;
    }
    clock().sleepFor(kReadPoll);
    // A cancel during the pause returns success with the bytes read so far.
    if (mCancel) break;
  }
  bufSize = total;
  return kUSBReturnSuccess;
}

}  // namespace vt
