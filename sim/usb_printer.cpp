/*
 * Answers the host's control and bulk requests from in-memory state, as a USB printer would, with
 * failures that tests can switch on. Control requests are matched by type and code, and what
 * matches nothing stalls. Bulk OUT bytes go to the PJL responder, and bulk IN takes its answers
 * out again. Public methods other than deviceDescriptor() lock mutex_, which is not recursive,
 * while the private helpers take no lock and are called with it held. A stalled pipe works again
 * after both CLEAR_FEATURE and clearHostStall(), in either order.
 */
#include "sim/usb_printer.h"

#include <algorithm>
#include <cstring>

namespace vt::sim {

using namespace vt::platform;

namespace {

// UTF-8 text as the UTF-16 code units of a string descriptor (invalid bytes become U+FFFD).
std::u16string utf16(const std::string& text) {
  // The bytes E2 82 AC show the path: lead E2 gives extra = 2 and leaves 2 after the mask, then
  // the two low six-bit groups make it 0x82 and 0x20AC, one unit.
  std::u16string units;
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80    ? 0
                : lead >= 0xF8 ? -1
                : lead >= 0xF0 ? 3
                : lead >= 0xE0 ? 2
                : lead >= 0xC0 ? 1
                               : -1;
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    // A sequence that would run past the end of the text is ruled out here, so the loop below
    // never indexes beyond it.
    bool valid = extra >= 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // After an invalid sequence only one byte is skipped, so a good character right behind a
    // broken lead is still decoded.
    i += valid ? extra + 1 : 1;
    if (!valid) {
      units.push_back(0xFFFD);
    } else if (c >= 0x10000) {
      // Code points above 0xFFFF take a surrogate pair: U+1F600 leaves 0xF600, which gives 0xD83D
      // and 0xDE00.
      c -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(c));
    }
  }
  return units;
}

}  // namespace

USBPrinter::USBPrinter() {
  interfaces.push_back(
      USBInterfaceModel{0, 7, 1, {{USBEndpointModel{0x01}, USBEndpointModel{0x82}}}});
  // The lambda keeps this, which stays valid because the mutex member makes the object neither
  // copyable nor movable.
  pjl.dialects.push_back([this](const std::string& line) { return wireless.answer(line); });
  pjl.recordForm = &WirelessDialect::recordForm;
}

void USBPrinter::setBusyUntil(TimePoint until) {
  std::lock_guard<std::mutex> g(mutex_);
  busyUntil_ = until;
}

// The address enters both sets, and a bulk transfer stalls while either one still holds it.
void USBPrinter::stallEndpoint(std::uint8_t address) {
  std::lock_guard<std::mutex> g(mutex_);
  stalled_.insert(address);
  stalledOnHost_.insert(address);
}

// The pointer goes into the public interfaces vector, so it is good only until that vector
// changes.
const USBInterfaceModel* USBPrinter::interfaceModel(std::uint8_t number) const {
  for (const auto& i : interfaces) {
    if (i.number == number) return &i;
  }
  return nullptr;
}

std::uint8_t USBPrinter::stringIndex(const std::optional<std::string>& s,
                                     std::uint8_t index) const {
  return s ? index : 0;
}

// Multi-byte fields are little-endian: vendor 0x2A5E becomes 5E 2A. Bytes not set here stay zero.
// It takes no lock because controlRequest() calls it while holding mutex_.
std::string USBPrinter::deviceDescriptor() const {
  std::string d(18, '\0');
  d[0] = 18;
  d[1] = 1;
  d[2] = 0x00;
  d[3] = 0x02;
  d[7] = 64;
  d[8] = static_cast<char>(vendorID & 0xFF);
  d[9] = static_cast<char>(vendorID >> 8);
  d[10] = static_cast<char>(productID & 0xFF);
  d[11] = static_cast<char>(productID >> 8);
  d[13] = 0x01;
  d[14] = static_cast<char>(stringIndex(manufacturer, 1));
  d[15] = static_cast<char>(stringIndex(product, 2));
  d[16] = static_cast<char>(stringIndex(serialNumber, 3));
  d[17] = 1;
  return d;
}

// An empty result means there is no such string, and the caller stalls. A string that is set but
// empty still yields its two-byte header, so it does not stall.
std::string USBPrinter::stringDescriptor(std::uint8_t index) const {
  if (index == 0) {
    // With the single language 0x0409 the table is 04 03 09 04.
    std::string table{static_cast<char>(2 + 2 * languages.size()), 3};
    for (std::uint16_t language : languages) {
      table.push_back(static_cast<char>(language & 0xFF));
      table.push_back(static_cast<char>(language >> 8));
    }
    return table;
  }
  const std::optional<std::string>* text = index == 1   ? &manufacturer
                                           : index == 2 ? &product
                                           : index == 3 ? &serialNumber
                                                        : nullptr;
  if (!text || !*text) return {};
  std::u16string units = utf16(**text);
  // The length is one byte: 126 units make 2 + 252 = 254, while 127 would make 256 and wrap to 0.
  if (units.size() > 126) units.resize(126);
  std::string d;
  d.push_back(static_cast<char>(2 + 2 * units.size()));
  d.push_back(3);
  for (char16_t u : units) {
    d.push_back(static_cast<char>(u & 0xFF));
    d.push_back(static_cast<char>(u >> 8));
  }
  return d;
}

// Longer answers are cut to the length asked, so a host can read a header first and ask again for
// the rest. lengthDone tells how much was copied, also when the underrun code is returned.
USBReturn USBPrinter::reply(USBDeviceRequest& request, const std::string& bytes) {
  std::size_t n = std::min<std::size_t>(request.length, bytes.size());
  if (n > 0) std::memcpy(request.data, bytes.data(), n);
  request.lengthDone = static_cast<std::uint32_t>(n);
  if (n < request.length && shortRepliesUnderrun) return kUSBReturnUnderrun;
  return kUSBReturnSuccess;
}

USBReturn USBPrinter::controlRequest(USBDeviceRequest& request) {
  std::lock_guard<std::mutex> g(mutex_);
  request.lengthDone = 0;
  // While another program holds the interface, a request addressed to it (GET_DEVICE_ID among
  // them) cannot be made; requests to the device itself (its descriptors) still can.
  constexpr std::uint8_t kRecipientInterface = 1;
  // The low five bits name the recipient: 0xA1 gives 1, an interface, and 0x80 gives 0, the
  // device. Requests refused here return before they are recorded, so requests() does not show
  // them.
  if ((request.requestType & 0x1F) == kRecipientInterface && clock().now() < busyUntil_)
    return kUSBReturnExclusiveAccess;
  USBDeviceRequest seen = request;
  // The buffer belongs to the caller and may be gone when the record is read.
  seen.data = nullptr;
  requests_.push_back(seen);

  if (request.requestType == 0xA1 && request.request == 0) {  // GET_DEVICE_ID
    if (!deviceID) return kUSBPipeStalled;
    // This length is sent high byte first, unlike the descriptors: a 300-byte ID counts 302, sent
    // as 01 2E. A declared length changes just these two bytes, not how much text follows.
    std::uint16_t length =
        declaredDeviceIDLength.value_or(static_cast<std::uint16_t>(deviceID->size() + 2));
    std::string bytes{static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return reply(request, bytes + *deviceID);
  }
  if (request.requestType == 0x80 && request.request == 6) {  // GET_DESCRIPTOR
    // The high byte of value is the descriptor type and the low byte its index, so 0x0302 asks for
    // string 2, the product.
    if ((request.value >> 8) == 1) return reply(request, deviceDescriptor());
    if ((request.value >> 8) != 3) return kUSBPipeStalled;
    if (refusesShortStringRequests && request.length == 2) return kUSBPipeStalled;
    // Index 0 is exempt, since the host reads the language table there before it knows a language
    // to ask in.
    if (refusesOtherLanguages && (request.value & 0xFF) != 0 &&
        std::find(languages.begin(), languages.end(), request.index) == languages.end()) {
      return kUSBPipeStalled;
    }
    std::string d = stringDescriptor(request.value & 0xFF);
    if (d.empty()) return kUSBPipeStalled;
    return reply(request, d);
  }
  if (request.requestType == 0x81 && request.request == 0x0A) {  // GET_INTERFACE
    // The flag is used up by the first GET_INTERFACE that gets past the busy check, whichever
    // interface it names.
    if (stallsNextGetInterface) {
      stallsNextGetInterface = false;
      return kUSBPipeStalled;
    }
    std::uint8_t number = request.index & 0xFF;
    if (!interfaceModel(number)) return kUSBPipeStalled;
    // An interface whose setting was never chosen has no entry yet, and operator[] creates it as
    // 0, the default setting.
    return reply(request, std::string(1, static_cast<char>(alternate_[number])));
  }
  if (request.requestType == 0x01 && request.request == 0x0B) {  // SET_INTERFACE
    const USBInterfaceModel* i = interfaceModel(request.index & 0xFF);
    if (!i || request.value >= i->settings.size()) return kUSBPipeStalled;
    alternate_[i->number] = static_cast<std::uint8_t>(request.value);
    return kUSBReturnSuccess;
  }
  // This clears the device side alone; the host's mark in stalledOnHost_ stays.
  if (request.requestType == 0x02 && request.request == 1 && request.value == 0) {  // CLEAR_FEATURE
    stalled_.erase(request.index & 0xFF);
    return kUSBReturnSuccess;
  }
  return kUSBPipeStalled;
}

USBReturn USBPrinter::claim(std::uint8_t interfaceNumber) {
  std::lock_guard<std::mutex> g(mutex_);
  if (!interfaceModel(interfaceNumber)) return kUSBReturnNotFound;
  // An unknown interface is reported as not found even during a busy period. The busy period ends
  // exactly at busyUntil_, and a second claim fails until release().
  if (clock().now() < busyUntil_ || claimed_.contains(interfaceNumber)) {
    return kUSBReturnExclusiveAccess;
  }
  claimed_.insert(interfaceNumber);
  ++claims_;
  return kUSBReturnSuccess;
}

USBReturn USBPrinter::release(std::uint8_t interfaceNumber) {
  std::lock_guard<std::mutex> g(mutex_);
  return claimed_.erase(interfaceNumber) ? kUSBReturnSuccess : kUSBReturnNotOpen;
}

// Writes the same alternate_ entry as a SET_INTERFACE request, but leaves no record in requests_.
USBReturn USBPrinter::setAlternateSetting(std::uint8_t interfaceNumber, std::uint8_t setting) {
  std::lock_guard<std::mutex> g(mutex_);
  const USBInterfaceModel* i = interfaceModel(interfaceNumber);
  if (!i || setting >= i->settings.size()) return kUSBPipeStalled;
  alternate_[interfaceNumber] = setting;
  return kUSBReturnSuccess;
}

std::uint8_t USBPrinter::alternateSetting(std::uint8_t interfaceNumber) {
  std::lock_guard<std::mutex> g(mutex_);
  return alternate_[interfaceNumber];
}

std::vector<USBEndpointModel> USBPrinter::endpoints(std::uint8_t interfaceNumber) {
  std::lock_guard<std::mutex> g(mutex_);
  const USBInterfaceModel* i = interfaceModel(interfaceNumber);
  std::uint8_t setting = alternate_[interfaceNumber];
  if (!i || setting >= i->settings.size()) return {};
  return i->settings[setting];
}

USBReturn USBPrinter::bulkOut(std::uint8_t address, const std::uint8_t* bytes, std::uint32_t size,
                              std::uint32_t* taken) {
  std::lock_guard<std::mutex> g(mutex_);
  if (taken) *taken = 0;
  if (stalled_.contains(address) || stalledOnHost_.contains(address)) return kUSBPipeStalled;
  if (refusesWrites) return kUSBTransactionTimeout;
  // With writeChunk 64, a write of 100 bytes delivers 64, sets taken to 64 and ends in an I/O
  // error; a write of exactly 64 succeeds. The caller needs taken to know where to resume.
  bool cutOff = writeChunk != 0 && size > writeChunk;
  std::string_view data(reinterpret_cast<const char*>(bytes), cutOff ? writeChunk : size);
  written_.append(data);
  // mutex_ is still held, so code reached from receive() must not call a locking method of this
  // printer.
  pjl.receive(data);
  if (taken) *taken = static_cast<std::uint32_t>(data.size());
  return cutOff ? kUSBReturnIOError : kUSBReturnSuccess;
}

USBReturn USBPrinter::bulkIn(std::uint8_t address, std::uint8_t* buffer, std::uint32_t& size) {
  std::lock_guard<std::mutex> g(mutex_);
  // size carries the buffer's capacity in and the bytes read out, so it is saved before being
  // zeroed for the stall return.
  std::uint32_t capacity = size;
  size = 0;
  if (stalled_.contains(address) || stalledOnHost_.contains(address)) return kUSBPipeStalled;
  std::size_t most = readChunk ? std::min(capacity, readChunk) : capacity;
  std::string taken = pjl.take(most, clock().now());
  if (!taken.empty()) std::memcpy(buffer, taken.data(), taken.size());
  size = static_cast<std::uint32_t>(taken.size());
  // Success with size 0 means nothing is readable yet. USBPrinterPort::bulkIn() relies on this to
  // ask nextReadable() and sleep, which happens outside this lock.
  return kUSBReturnSuccess;
}

USBReturn USBPrinter::clearHostStall(std::uint8_t address) {
  std::lock_guard<std::mutex> g(mutex_);
  stalledOnHost_.erase(address);
  return kUSBReturnSuccess;
}

std::optional<TimePoint> USBPrinter::nextReadable() {
  std::lock_guard<std::mutex> g(mutex_);
  return pjl.nextReadable();
}

// Returns a copy, so a test can go through it while other threads keep making requests.
std::vector<USBDeviceRequest> USBPrinter::requests() {
  std::lock_guard<std::mutex> g(mutex_);
  return requests_;
}

std::string USBPrinter::written() {
  std::lock_guard<std::mutex> g(mutex_);
  return written_;
}

int USBPrinter::claims() {
  std::lock_guard<std::mutex> g(mutex_);
  return claims_;
}

}  // namespace vt::sim
