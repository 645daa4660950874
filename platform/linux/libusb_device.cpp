/*
 * Drives one USB device and its interfaces through libusb. The device owns a handle opened on
 * first use, the set of claimed interface numbers and the list of removal observers; its
 * interfaces go through it for claims and the handle, then run blocking transfers on the endpoints
 * of their current setting. mutex_ guards that shared state and is not recursive, so a method that
 * takes it must not call another that does while holding it. An interface has to be opened before
 * its pipes carry data or its setting changes, whereas a control request can borrow the claim for
 * itself.
 */
#include "platform/linux/libusb_device.h"

#include <atomic>

#include "platform/linux/libusb_errors.h"

namespace vt::platform {
namespace {

// A read "without a limit" asks the device for this long and takes silence as nothing sent.
constexpr unsigned int kPollTimeoutMs = 20;

// The low five bits of the request type name the recipient; direction and kind are masked off.
// 0xA1 gives 1, an interface, while 0x80 gives 0, the device.
bool addressedToInterface(const USBDeviceRequest& request) {
  return (request.requestType & 0x1F) == LIBUSB_RECIPIENT_INTERFACE;
}

// Gives the name Linux uses in sysfs: bus 1 with ports 1, 4, 2 becomes "1-1.4.2". With no ports,
// or a negative count from libusb, the loop does not run and only the bus number remains.
std::string kernelName(libusb_device* device) {
  std::uint8_t ports[8];
  int count = libusb_get_port_numbers(device, ports, sizeof ports);
  std::string name = std::to_string(libusb_get_bus_number(device));
  for (int i = 0; i < count; ++i) name += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
  return name;
}

}  // namespace

// Shared by the device's list, the registration and the messages already posted, so a message that
// runs late still finds it in memory.
struct LibusbDevice::Interest {
  RunLoop* loop;
  MessageHandler handler;
  std::atomic<bool> alive{true};
};

// Destroying the registration ends the notification. It holds the device weakly, so it neither
// keeps the device alive nor needs it to be there still.
class LibusbDevice::InterestRegistration : public USBNotification {
 public:
  InterestRegistration(std::weak_ptr<LibusbDevice> device, std::shared_ptr<Interest> interest)
      : device_(std::move(device)), interest_(std::move(interest)) {}
  ~InterestRegistration() override {
    // Cleared before the list is touched: a message that terminated() has posted but the loop has
    // not run yet then skips the handler.
    interest_->alive = false;
    if (auto device = device_.lock()) {
      std::lock_guard<std::mutex> g(device->mutex_);
      std::erase(device->interests_, interest_);
    }
  }

 private:
  std::weak_ptr<LibusbDevice> device_;
  std::shared_ptr<Interest> interest_;
};

// The reference taken here keeps the libusb_device valid after the list it came from is freed.
// Nothing is opened: the descriptor, bus and ports are read without a handle.
LibusbDevice::LibusbDevice(libusb_device* device, std::function<bool()> startEvents)
    : device_(libusb_ref_device(device)), startEvents_(std::move(startEvents)) {
  libusb_get_device_descriptor(device_, &descriptor_);
  std::uint8_t ports[8];
  int count = libusb_get_port_numbers(device_, ports, sizeof ports);
  // A negative count is a libusb error; taken as no ports, it leaves a location made of the bus
  // number alone.
  location_ = composeLocationID(libusb_get_bus_number(device_), ports, count < 0 ? 0 : count);
  name_ = kernelName(device_);
}

// Order matters: releasing needs the open handle and lets the kernel driver return, and the device
// reference is dropped only after the handle is closed.
LibusbDevice::~LibusbDevice() {
  if (handle_) {
    for (std::uint8_t number : claimed_) libusb_release_interface(handle_, number);
    libusb_close(handle_);
  }
  libusb_unref_device(device_);
}

// Opens the device once under the lock, so two first callers share one handle. The result is set
// on both the success and the failure path.
libusb_device_handle* LibusbDevice::handle(USBReturn& result) {
  std::lock_guard<std::mutex> g(mutex_);
  result = kUSBReturnSuccess;
  if (!handle_) {
    int r = libusb_open(device_, &handle_);
    if (r != LIBUSB_SUCCESS) {
      // Stays null after a failure, so the next call tries to open again.
      handle_ = nullptr;
      result = usbReturnFromLibusb(r);
      return nullptr;
    }
    // Claiming a printer-class interface (the only kind claimed) moves the kernel's printer
    // driver aside; releasing brings it back.
    libusb_set_auto_detach_kernel_driver(handle_, 1);
  }
  return handle_;
}

USBReturn LibusbDevice::open() {
  USBReturn result;
  handle(result);
  return result;
}

// The interfaces share the handle, so it stays open while one of them is claimed; the call still
// reports success, and a later close() or the destructor does the closing.
USBReturn LibusbDevice::close() {
  std::lock_guard<std::mutex> g(mutex_);
  if (handle_ && claimed_.empty()) {
    libusb_close(handle_);
    handle_ = nullptr;
  }
  return kUSBReturnSuccess;
}

// Reads the active configuration anew for each question, so a changed configuration is taken into
// account. If it can't be read, interfaceAccess gets null and refuses.
USBReturn LibusbDevice::mayTake(std::uint8_t interfaceNumber) {
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device_, &config) != LIBUSB_SUCCESS) config = nullptr;
  USBReturn access = interfaceAccess(config, interfaceNumber);
  if (config) libusb_free_config_descriptor(config);
  return access;
}

// Permission is checked first, so a refused interface does not even cause the device to be opened.
// The lock is taken only at the end because handle() takes it too, and the number is recorded only
// once libusb has granted the claim.
USBReturn LibusbDevice::claim(std::uint8_t interfaceNumber) {
  if (USBReturn access = mayTake(interfaceNumber); access != kUSBReturnSuccess) return access;
  USBReturn result;
  libusb_device_handle* h = handle(result);
  if (!h) return result;
  int r = libusb_claim_interface(h, interfaceNumber);
  if (r != LIBUSB_SUCCESS) return usbReturnFromLibusb(r);
  std::lock_guard<std::mutex> g(mutex_);
  claimed_.insert(interfaceNumber);
  return kUSBReturnSuccess;
}

// The number leaves the set before libusb is asked, so the interface counts as released here even
// when libusb reports an error.
USBReturn LibusbDevice::release(std::uint8_t interfaceNumber) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!handle_ || claimed_.erase(interfaceNumber) == 0) return kUSBReturnNotOpen;
  return usbReturnFromLibusb(libusb_release_interface(handle_, interfaceNumber));
}

bool LibusbDevice::claimed(std::uint8_t interfaceNumber) {
  std::lock_guard<std::mutex> g(mutex_);
  return claimed_.contains(interfaceNumber);
}

// Sends a control request, claiming the addressed interface around it if nobody here holds it. The
// interface number is the low byte of the index: 0x0102 means interface 2. lengthDone starts at
// zero, so an early return reports no data.
USBReturn LibusbDevice::deviceRequest(USBDeviceRequest& request) {
  request.lengthDone = 0;
  // The kernel accepts a request addressed to an interface only from the interface's holder;
  // one addressed to an interface this process may not take is not sent at all.
  std::uint8_t interfaceNumber = request.index & 0xFF;
  if (addressedToInterface(request)) {
    if (USBReturn access = mayTake(interfaceNumber); access != kUSBReturnSuccess) return access;
  }
  USBReturn result;
  libusb_device_handle* h = handle(result);
  if (!h) return result;
  // An interface that is already open is not borrowed; otherwise the release below would take it
  // away from its holder.
  bool borrowed = addressedToInterface(request) && !claimed(interfaceNumber);
  if (borrowed) {
    result = claim(interfaceNumber);
    if (result != kUSBReturnSuccess) return result;
  }
  // A result of zero or more is the number of bytes moved, which may be less than the requested
  // length; a negative one is an error.
  int r = libusb_control_transfer(
      h, request.requestType, request.request, request.value, request.index, request.data,
      request.length, usbTransferWait(request.noDataTimeout, request.completionTimeout));
  // Given back before the result is looked at, so that the kernel driver also returns after a
  // failed request.
  if (borrowed) release(interfaceNumber);
  if (r < 0) return usbReturnFromLibusb(r);
  request.lengthDone = static_cast<std::uint32_t>(r);
  return kUSBReturnSuccess;
}

// Builds new objects on each call. Objects from separate calls share the claims kept in the
// device, but each remembers its own current setting.
std::vector<std::shared_ptr<USBInterface>> LibusbDevice::interfaces() {
  std::vector<std::shared_ptr<USBInterface>> result;
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(device_, &config) != LIBUSB_SUCCESS) return result;
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    const libusb_interface& interface = config->interface[i];
    // The first setting supplies the interface number below, so an interface without settings
    // can't be represented.
    if (interface.num_altsetting < 1) continue;
    std::vector<LibusbInterface::Setting> settings;
    for (int a = 0; a < interface.num_altsetting; ++a) {
      const libusb_interface_descriptor& d = interface.altsetting[a];
      LibusbInterface::Setting s{d.bAlternateSetting, d.bInterfaceClass, d.bInterfaceSubClass, {}};
      // Copied, because the configuration that holds the endpoint array is freed before this
      // method returns.
      s.endpoints.assign(d.endpoint, d.endpoint + d.bNumEndpoints);
      settings.push_back(std::move(s));
    }
    // Each interface holds a shared reference, so the device outlives its interfaces. This needs
    // the device itself to be owned by a shared_ptr.
    result.push_back(std::make_shared<LibusbInterface>(
        shared_from_this(), interface.altsetting[0].bInterfaceNumber, config->bConfigurationValue,
        std::move(settings)));
  }
  libusb_free_config_descriptor(config);
  return result;
}

// Gives nullptr, and registers nothing, when removals can't be reported. The caller has to keep
// the returned object for as long as it wants the message, and the loop, held as a plain pointer,
// must outlive it.
std::unique_ptr<USBNotification> LibusbDevice::addInterestNotification(RunLoop& loop,
                                                                       MessageHandler handler) {
  if (!startEvents_()) return nullptr;
  auto interest = std::make_shared<Interest>();
  interest->loop = &loop;
  interest->handler = std::move(handler);
  {
    std::lock_guard<std::mutex> g(mutex_);
    interests_.push_back(interest);
  }
  return std::make_unique<InterestRegistration>(weak_from_this(), interest);
}

// The list is copied under the lock and the messages are posted without it, so neither a loop nor
// a handler runs while mutex_ is held.
void LibusbDevice::terminated() {
  std::vector<std::shared_ptr<Interest>> interests;
  {
    std::lock_guard<std::mutex> g(mutex_);
    interests = interests_;
  }
  for (const auto& interest : interests) {
    interest->loop->post([interest] {
      // Checked when the message runs, not when it is posted, since the registration may have been
      // destroyed in between.
      if (interest->alive) interest->handler(kUSBMessageServiceIsTerminated);
    });
  }
}

// settings must not be empty, because setting() indexes it unchecked from position 0; interfaces()
// keeps to this by skipping interfaces without settings.
LibusbInterface::LibusbInterface(std::shared_ptr<LibusbDevice> device, std::uint8_t number,
                                 std::uint8_t configuration, std::vector<Setting> settings)
    : device_(std::move(device)),
      number_(number),
      configuration_(configuration),
      settings_(std::move(settings)) {}

USBReturn LibusbInterface::open() {
  return device_->claim(number_);
}

USBReturn LibusbInterface::close() {
  return device_->release(number_);
}

// current_ is a position in settings_, not the setting's number. With settings 0, 1 and 3, asking
// for 3 gives position 2, and asking for 2 runs off the end and is a bad argument.
USBReturn LibusbInterface::setAlternateInterface(std::uint8_t alternateSetting) {
  if (!device_->claimed(number_)) return kUSBReturnNotOpen;
  std::size_t index = 0;
  while (index < settings_.size() && settings_[index].alternateSetting != alternateSetting) ++index;
  if (index == settings_.size()) return kUSBReturnBadArgument;
  USBReturn result;
  libusb_device_handle* h = device_->handle(result);
  if (!h) return result;
  int r = libusb_set_interface_alt_setting(h, number_, alternateSetting);
  if (r != LIBUSB_SUCCESS) return usbReturnFromLibusb(r);
  // Changed only after the device has accepted, so after a failure pipe references still mean the
  // endpoints of the old setting.
  current_ = index;
  return kUSBReturnSuccess;
}

std::uint8_t LibusbInterface::numEndpoints() {
  return static_cast<std::uint8_t>(setting().endpoints.size());
}

// References count from 1 in descriptor order, 0 being the control pipe. With two endpoints, 1 and
// 2 map to positions 0 and 1, and 3 gives nullptr.
const libusb_endpoint_descriptor* LibusbInterface::endpoint(std::uint8_t pipeRef) const {
  if (pipeRef == 0 || pipeRef > setting().endpoints.size()) return nullptr;
  return &setting().endpoints[pipeRef - 1];
}

USBReturn LibusbInterface::pipeProperties(std::uint8_t pipeRef, USBPipeProperties& properties) {
  // The control pipe has no endpoint descriptor, so it gets the default properties.
  if (pipeRef == 0) {
    properties = USBPipeProperties{};
    return kUSBReturnSuccess;
  }
  const libusb_endpoint_descriptor* e = endpoint(pipeRef);
  if (!e) return kUSBReturnBadArgument;
  properties.direction =
      (e->bEndpointAddress & LIBUSB_ENDPOINT_IN) ? USBDirection::In : USBDirection::Out;
  // The top bit of the address is the direction and the low four bits the number: 0x81 is endpoint
  // 1, In.
  properties.number = e->bEndpointAddress & 0x0F;
  // The cast relies on USBTransferType using the descriptor's own values: 0 control, 1
  // isochronous, 2 bulk, 3 interrupt.
  properties.transferType = static_cast<USBTransferType>(e->bmAttributes & 0x03);
  properties.maxPacketSize = e->wMaxPacketSize;
  properties.interval = e->bInterval;
  return kUSBReturnSuccess;
}

USBReturn LibusbInterface::controlRequest(USBDeviceRequest& request) {
  return device_->deviceRequest(request);
}

// Pipe 0 is a bad argument here, since endpoint() finds no descriptor for it.
USBReturn LibusbInterface::clearPipeStall(std::uint8_t pipeRef) {
  const libusb_endpoint_descriptor* e = endpoint(pipeRef);
  if (!e) return kUSBReturnBadArgument;
  USBReturn result;
  libusb_device_handle* h = device_->handle(result);
  if (!h) return result;
  return usbReturnFromLibusb(libusb_clear_halt(h, e->bEndpointAddress));
}

// size carries the capacity in and the bytes moved out, and is zero after an early return. If 10
// of 64 bytes arrive before the limit, the result is success with size 10; if none arrive,
// nothingIsSuccess decides between success and a time-out.
USBReturn LibusbInterface::transfer(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                                    unsigned int timeout, bool nothingIsSuccess) {
  std::uint32_t capacity = size;
  size = 0;
  const libusb_endpoint_descriptor* e = endpoint(pipeRef);
  if (!e) return kUSBReturnBadArgument;
  if (!device_->claimed(number_)) return kUSBReturnNotOpen;
  USBReturn result;
  libusb_device_handle* h = device_->handle(result);
  if (!h) return result;
  int transferred = 0;
  int r;
  // The low two bits hold the transfer type; control and isochronous endpoints fall to the default
  // and are unsupported.
  switch (e->bmAttributes & 0x03) {
    case LIBUSB_TRANSFER_TYPE_BULK:
      r = libusb_bulk_transfer(h, e->bEndpointAddress, buffer, static_cast<int>(capacity),
                               &transferred, timeout);
      break;
    case LIBUSB_TRANSFER_TYPE_INTERRUPT:
      r = libusb_interrupt_transfer(h, e->bEndpointAddress, buffer, static_cast<int>(capacity),
                                    &transferred, timeout);
      break;
    default:
      return kUSBReturnUnsupported;
  }
  // Stored before the result is judged, so a caller sees the partial count even next to an error.
  size = static_cast<std::uint32_t>(transferred);
  // A time-out after some data still delivers that data.
  if (r == LIBUSB_ERROR_TIMEOUT && (transferred > 0 || nothingIsSuccess)) return kUSBReturnSuccess;
  return usbReturnFromLibusb(r);
}

// Silence for the whole poll time is success with size 0, so callers must look at size and not
// only at the result.
USBReturn LibusbInterface::readPipe(std::uint8_t pipeRef, std::uint8_t* buffer,
                                    std::uint32_t& size) {
  const libusb_endpoint_descriptor* e = endpoint(pipeRef);
  // Only the direction is judged here; an unknown pipe passes on to transfer(), which rejects it.
  if (e && !(e->bEndpointAddress & LIBUSB_ENDPOINT_IN)) return kUSBReturnBadArgument;
  return transfer(pipeRef, buffer, size, kPollTimeoutMs, true);
}

// With limits given, a read that receives nothing reports kUSBTransactionTimeout, unlike the read
// without them.
USBReturn LibusbInterface::readPipe(std::uint8_t pipeRef, std::uint8_t* buffer, std::uint32_t& size,
                                    std::uint32_t noDataTimeout, std::uint32_t completionTimeout) {
  const libusb_endpoint_descriptor* e = endpoint(pipeRef);
  if (e && !(e->bEndpointAddress & LIBUSB_ENDPOINT_IN)) return kUSBReturnBadArgument;
  return transfer(pipeRef, buffer, size, usbTransferWait(noDataTimeout, completionTimeout), false);
}

USBReturn LibusbInterface::writePipe(std::uint8_t pipeRef, const std::uint8_t* buffer,
                                     std::uint32_t size, std::uint32_t noDataTimeout,
                                     std::uint32_t completionTimeout, std::uint32_t* written) {
  // Zeroed first, so a refused direction reports nothing written.
  if (written) *written = 0;
  const libusb_endpoint_descriptor* e = endpoint(pipeRef);
  if (e && (e->bEndpointAddress & LIBUSB_ENDPOINT_IN)) return kUSBReturnBadArgument;
  std::uint32_t sent = size;
  // libusb takes a non-const buffer for both directions; an OUT transfer only reads it.
  USBReturn r = transfer(pipeRef, const_cast<std::uint8_t*>(buffer), sent,
                         usbTransferWait(noDataTimeout, completionTimeout), false);
  // A transfer cut off part way (by its limit or an error) still moved what it moved.
  if (written) *written = sent;
  // transfer() calls a partial time-out success, which suits reads but not writes. If 200 of 512
  // bytes go out before the limit, the caller gets kUSBTransactionTimeout with 200 in written.
  if (r == kUSBReturnSuccess && sent < size) return kUSBTransactionTimeout;
  return r;
}

}  // namespace vt::platform
