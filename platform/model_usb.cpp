/*
 * Gives a USB device and its interfaces host-side behaviour when the machine is reached through a
 * port object instead of a bus. Control requests go to the device, which checks attachment and
 * hands them to its backend. Transfers go through the interface, which checks attachment and
 * claim, turns the pipe reference into an endpoint address and calls the port. The interface
 * shares ownership of the device, so after a detach it still exists but its opens and transfers
 * fail.
 */
#include "platform/model_usb.h"

namespace vt::platform {

USBReturn ModelUSBDevice::open() {
  return attached_ ? kUSBReturnSuccess : kUSBMessageServiceIsTerminated;
}

USBReturn ModelUSBDevice::deviceRequest(USBDeviceRequest& request) {
  if (!attached_) return kUSBMessageServiceIsTerminated;
  return machineRequest(request);
}

std::unique_ptr<USBNotification> ModelUSBDevice::addInterestNotification(RunLoop& loop,
                                                                         MessageHandler handler) {
  // The lock keeps this insertion from changing the vector while detach() walks it.
  std::lock_guard lock(mutex_);
  interests_.emplace_back(loop, std::move(handler));
  return interests_.back().registration();
}

void ModelUSBDevice::detach() {
  // The flag drops before the handlers are told, so a handler that reacts with a request already
  // gets the terminated code.
  attached_ = false;
  std::lock_guard lock(mutex_);
  for (const auto& interest : interests_) interest.post({}, kUSBMessageServiceIsTerminated);
}

ModelUSBInterface::ModelUSBInterface(std::shared_ptr<ModelUSBDevice> device,
                                     Description description,
                                     std::unique_ptr<USBInterfacePort> port)
    : device_(std::move(device)), description_(description), port_(std::move(port)) {}

USBReturn ModelUSBInterface::open() {
  if (!device_->attached()) return kUSBMessageServiceIsTerminated;
  if (open_) return kUSBReturnExclusiveAccess;
  USBReturn r = port_->claim();
  // A failed claim leaves the interface closed, so open() can be tried again and close() releases
  // nothing.
  open_ = r == kUSBReturnSuccess;
  return r;
}

USBReturn ModelUSBInterface::close() {
  // Attachment is not checked here: an interface still open after a detach must still release its
  // port.
  if (!open_) return kUSBReturnNotOpen;
  open_ = false;
  return port_->release();
}

USBReturn ModelUSBInterface::usable() const {
  if (!device_->attached()) return kUSBMessageServiceIsTerminated;
  return open_ ? kUSBReturnSuccess : kUSBReturnNotOpen;
}

USBReturn ModelUSBInterface::setAlternateInterface(std::uint8_t setting) {
  if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
  return port_->setAlternateSetting(setting);
}

std::uint8_t ModelUSBInterface::numEndpoints() {
  return static_cast<std::uint8_t>(port_->endpoints().size());
}

USBReturn ModelUSBInterface::pipeProperties(std::uint8_t pipeRef, USBPipeProperties& properties) {
  if (pipeRef == 0) {
    properties = USBPipeProperties{};
    return kUSBReturnSuccess;
  }
  std::vector<USBEndpointModel> endpoints = port_->endpoints();
  if (pipeRef > endpoints.size()) return kUSBReturnBadArgument;
  // Pipe references count from 1 in list order. With endpoints 0x81 and 0x02, reference 2 reads
  // entry 1; 0x02 lacks the 0x80 bit, so the pipe is Out, number 2.
  const USBEndpointModel& e = endpoints[pipeRef - 1];
  properties.direction = (e.address & 0x80) ? USBDirection::In : USBDirection::Out;
  properties.number = e.address & 0x0F;
  properties.transferType = e.type;
  properties.maxPacketSize = e.maxPacketSize;
  properties.interval = e.interval;
  return kUSBReturnSuccess;
}

USBReturn ModelUSBInterface::controlRequest(USBDeviceRequest& request) {
  return device_->deviceRequest(request);
}

USBReturn ModelUSBInterface::endpointAddress(std::uint8_t pipeRef, USBDirection direction,
                                             std::uint8_t& address) {
  if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
  std::vector<USBEndpointModel> endpoints = port_->endpoints();
  if (pipeRef == 0 || pipeRef > endpoints.size()) return kUSBReturnBadArgument;
  address = endpoints[pipeRef - 1].address;
  // A reference to 0x81 requested as Out is a bad argument, which keeps writes off IN endpoints
  // and reads off OUT ones.
  bool in = (address & 0x80) != 0;
  return in == (direction == USBDirection::In) ? kUSBReturnSuccess : kUSBReturnBadArgument;
}

USBReturn ModelUSBInterface::clearPipeStall(std::uint8_t pipeRef) {
  if (USBReturn r = usable(); r != kUSBReturnSuccess) return r;
  std::vector<USBEndpointModel> endpoints = port_->endpoints();
  if (pipeRef == 0 || pipeRef > endpoints.size()) return kUSBReturnBadArgument;
  return port_->clearHostStall(endpoints[pipeRef - 1].address);
}

USBReturn ModelUSBInterface::readPipe(std::uint8_t pipeRef, std::uint8_t* buffer,
                                      std::uint32_t& size) {
  return read(pipeRef, buffer, size, 0, false);
}

USBReturn ModelUSBInterface::readPipe(std::uint8_t pipeRef, std::uint8_t* buffer,
                                      std::uint32_t& size, std::uint32_t noDataTimeout,
                                      std::uint32_t completionTimeout) {
  return read(pipeRef, buffer, size, usbTransferWait(noDataTimeout, completionTimeout), true);
}

USBReturn ModelUSBInterface::read(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                                  std::uint32_t waitMs, bool timesOut) {
  std::uint32_t capacity = size;
  // On entry size is the buffer's capacity, on return the byte count. Zeroing it first makes a
  // rejected pipe reference report no data.
  size = 0;
  std::uint8_t address;
  if (USBReturn r = endpointAddress(pipeRef, USBDirection::In, address); r != kUSBReturnSuccess)
    return r;
  size = capacity;
  USBReturn r = port_->bulkIn(address, buffer, size, waitMs);
  if (r != kUSBReturnSuccess) {
    size = 0;
    clock().sleepFor(kTransactionTime);
    return r;
  }
  // The port reports silence as success with no bytes. A timed read turns that into a timeout; the
  // untimed one, which waits 0 ms, returns success with size 0.
  return size == 0 && timesOut ? kUSBTransactionTimeout : kUSBReturnSuccess;
}

USBReturn ModelUSBInterface::writePipe(std::uint8_t pipeRef, const std::uint8_t* buffer,
                                       std::uint32_t size, std::uint32_t noDataTimeout,
                                       std::uint32_t completionTimeout, std::uint32_t* written) {
  std::uint32_t taken = 0;
  if (written) *written = 0;
  std::uint8_t address;
  if (USBReturn r = endpointAddress(pipeRef, USBDirection::Out, address); r != kUSBReturnSuccess)
    return r;
  USBReturn r = port_->bulkOut(address, buffer, size, taken);
  if (written) *written = taken;
  if (r == kUSBTransactionTimeout) {
    // bulkOut() is given no time limit, so the wait of a timed-out write is spent here, after the
    // partial count has been stored.
    clock().sleepFor(std::chrono::milliseconds(usbTransferWait(noDataTimeout, completionTimeout)));
  } else if (r != kUSBReturnSuccess) {
    clock().sleepFor(kTransactionTime);
  }
  return r;
}

}  // namespace vt::platform
