/*
 * Lists the USB printers on the machine and holds a connection to one of them for bulk reads and
 * writes. Listing and opening both send devices through dealWithDevice, where mOpening decides
 * whether the work stops at the identity or goes on to claim an interface. Both build the URI in
 * the same way, so one taken from the listing finds its printer again at opening. A set m_inf
 * means a connection is open, and the read and write methods refuse to work without it. The other
 * members describe the device handled last, so they are cleared before the next one.
 */
#include "usbwizard/usb/usb_communicator.h"

#include <algorithm>

namespace vt {

using namespace vt::platform;

namespace {

constexpr std::uint16_t kAppleVendorID = 0x05AC;
constexpr std::uint8_t kPrinterClass = 7;

// A missing key and a value that is not text both come back as nullopt.
std::optional<std::string> text(const Dict& d, std::string_view key) {
  const Value* v = d.find(key);
  return v && v->asText() ? std::optional<std::string>(*v->asText()) : std::nullopt;
}

// A code point below 256 as UTF-8.
void appendLatin1(std::string& out, std::uint8_t c) {
  // Below 0x80 the byte stands for itself; above, it becomes two. 0xE9 gives 0xC0 | 3 = 0xC3 and
  // 0x80 | 0x29 = 0xA9.
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

TAVOUSBCommunicator::~TAVOUSBCommunicator() {
  if (m_inf) closePipes();
}

// m_inf and mIOService are not touched here, so clearing the description does not release an open
// interface; closePipes is called for that.
void TAVOUSBCommunicator::initInstanceVariables() {
  m_bulkPipeOut = m_bulkPipeIn = m_intPipeIn = m_numPipes = 0;
  m_maxBulkPacketSize = m_maxIntPacketSize = 0;
  m_vendorID.reset();
  m_productID.reset();
  m_locationID.reset();
  m_serialNumber.reset();
  mVendorName.reset();
  m_modelName.reset();
  mDeviceName_.clear();
  m_deviceURI.clear();
  mOpening = false;
}

// The result always holds the deviceInformation array, empty when nothing was found. mOpening is
// false throughout, so no interface is claimed.
std::optional<Dict> TAVOUSBCommunicator::picupUSBDevice(std::size_t maxCount) {
  initInstanceVariables();
  Array records;
  std::size_t count = 0;
  for (const auto& device : usb().devices()) {
    if (count >= maxCount) break;
    initInstanceVariables();
    if (dealWithDevice(*device) != kUSBReturnSuccess) continue;
    if (std::optional<Dict> record = makeInformationDictionary()) records.push_back(*record);
    // Counts accepted devices, not records: with maxCount 2 and a first printer without a serial
    // number, the list ends up with one entry.
    ++count;
  }
  initInstanceVariables();
  return Dict{{"deviceInformation", records}};
}

// An earlier connection is closed first, even if the wanted device then turns out to be absent.
USBReturn TAVOUSBCommunicator::openUSBDevice(const std::string& deviceURI) {
  if (m_inf) closePipes();
  for (const auto& device : usb().devices()) {
    initInstanceVariables();
    // Both must be set after initInstanceVariables, which clears them, and again for each device.
    mOpening = true;
    m_deviceURI = deviceURI;
    if (dealWithDevice(*device) == kUSBReturnSuccess && m_inf) return kUSBReturnSuccess;
  }
  return kNotFound;
}

// Once the device is open, each way out closes it again. Success means an identified device when
// listing, but a claimed interface when opening.
USBReturn TAVOUSBCommunicator::dealWithDevice(USBDevice& device) {
  if (device.open() != kUSBReturnSuccess) return kNotFound;
  std::uint16_t vendor = device.vendorID();
  if (vendor == kAppleVendorID) {
    device.close();
    return kNotFound;
  }
  std::uint16_t product = device.productID();
  std::uint32_t location = device.locationID();

  requestDeviceName(device);
  requestSerialNumber(device);
  std::string uri = createDeviceURI(mVendorName, m_modelName, m_serialNumber, location);
  // While opening, m_deviceURI still holds the wanted URI, so the comparison has to come before
  // the members are overwritten below.
  if (mOpening && uri != m_deviceURI) {
    device.close();
    return kNotFound;
  }
  m_vendorID = vendor;
  m_productID = product;
  m_locationID = location;
  m_deviceURI = uri;
  if (!mOpening) {
    device.close();
    return kUSBReturnSuccess;
  }

  for (const auto& interface : device.interfaces()) {
    dealWithInterface(interface);
    if (m_inf) break;
  }
  selectAlternateSetting(0);
  // The device is closed even on success, because transfers go through the interface kept in
  // m_inf.
  device.close();
  return m_inf ? kUSBReturnSuccess : kNotFound;
}

// Returns nothing: the caller looks at m_inf, so each failure after it is set must reset it.
void TAVOUSBCommunicator::dealWithInterface(const std::shared_ptr<USBInterface>& interface) {
  // Interface 0 is the printer function; the machine's other functions (a card reader, a
  // scanner) keep their drivers, so nothing else is ever taken.
  if (interface->interfaceNumber() != 0 || interface->interfaceClass() != kPrinterClass) return;
  if (interface->open() != kUSBReturnSuccess) return;
  m_inf = interface;
  mIOService = interface->device();
  m_numPipes = interface->numEndpoints();
  // A setting without endpoints offers no pipes to transfer on, so setting 1 is tried before
  // giving up.
  if (m_numPipes == 0) {
    if (interface->setAlternateInterface(1) != kUSBReturnSuccess) {
      interface->close();
      m_inf.reset();
      return;
    }
    // The pipes of setting 1, as many as the interface reports there.
    m_numPipes = interface->numEndpoints();
  }
  if (dealWithPipes() != kUSBReturnSuccess) {
    interface->close();
    m_inf.reset();
  }
}

void TAVOUSBCommunicator::requestDeviceName(USBDevice& device) {
  std::uint8_t reply[256] = {};
  USBDeviceRequest request{0xA1, 0, 0, 0, sizeof reply, reply};
  std::string id;
  if (device.deviceRequest(request) == kUSBReturnSuccess && request.lengthDone >= 2) {
    // The first two bytes are the length, high byte first, and count themselves: 0x00 0x2A
    // declares 42, leaving 40 characters of text.
    std::size_t declared = static_cast<std::size_t>(reply[0]) << 8 | reply[1];
    // The declared length comes from the device, so it is capped by the buffer and by the bytes
    // that really arrived.
    std::size_t end = std::min<std::size_t>({declared, 255, request.lengthDone});
    if (end > 2) id.assign(reinterpret_cast<const char*>(reply) + 2, end - 2);
  }
  Dict fields = dictionaryWithString(id, ";", ":");
  mVendorName = text(fields, "MFG");
  m_modelName = text(fields, "MDL");
  mDeviceName_ = mVendorName.value_or("") + " " + m_modelName.value_or("");
}

void TAVOUSBCommunicator::requestSerialNumber(USBDevice& device) {
  m_serialNumber.reset();
  // Index 0 names the language table, not a string: such a device has no serial number.
  std::uint8_t index = device.serialNumberStringIndex();
  if (index == 0) return;
  std::uint8_t reply[256] = {};
  USBDeviceRequest request{0x80,         6,    static_cast<std::uint16_t>(0x0300 + index), 0,
                           sizeof reply, reply};
  USBReturn r = device.deviceRequest(request);
  // Underrun is accepted because a string descriptor is normally shorter than the 256 bytes asked
  // for.
  if (r != kUSBReturnSuccess && r != kUSBReturnUnderrun) return;
  std::size_t length = reply[0];
  // A string descriptor has a two-byte header with type 3, then two bytes per character, so its
  // length is even: 10 means four characters.
  if (request.lengthDone < 2 || length <= 2 || length % 2 != 0 || reply[1] != 3) return;
  length = std::min<std::size_t>(length, request.lengthDone);
  std::string serial;
  // Takes the low byte of each little-endian UTF-16 unit, so 0x41 0x00 gives "A".
  for (std::size_t i = 2; i < length; i += 2) appendLatin1(serial, reply[i]);
  m_serialNumber = serial;
}

std::string TAVOUSBCommunicator::createDeviceURI(const std::optional<std::string>& manufacturer,
                                                 const std::optional<std::string>& modelName,
                                                 const std::optional<std::string>& deviceSerial,
                                                 std::uint32_t) {
  return "usb://" + manufacturer.value_or("Unknown") + "/" + modelName.value_or("Unknown") +
         "?serial=" + deviceSerial.value_or("");
}

std::optional<Dict> TAVOUSBCommunicator::makeInformationDictionary() const {
  // Without a serial number, two printers of one model would share a URI, so such a device gets no
  // record.
  if (!m_modelName || !m_serialNumber || m_deviceURI.empty()) return std::nullopt;
  return Dict{
      {"modelName", *m_modelName}, {"serialNumber", *m_serialNumber}, {"deviceURI", m_deviceURI}};
}

USBReturn TAVOUSBCommunicator::writePipeWithBuffer(const std::uint8_t* buffer,
                                                   std::uint32_t bufSize) {
  if (!buffer || bufSize == 0) return kUSBReturnError;
  if (!m_inf) return kUSBReturnNotOpen;
  return m_inf->writePipe(m_bulkPipeOut, buffer, bufSize, kNoDataTimeoutMs, kCompletionTimeoutMs);
}

// bufSize goes in as the room in the buffer and comes back as the bytes read, hence the zero when
// nothing is open.
USBReturn TAVOUSBCommunicator::readPipeToBuffer(std::uint8_t* buffer, std::uint32_t& bufSize) {
  if (!m_inf) {
    bufSize = 0;
    return kUSBReturnNotOpen;
  }
  USBReturn r =
      m_inf->readPipe(m_bulkPipeIn, buffer, bufSize, kNoDataTimeoutMs, kCompletionTimeoutMs);
  // A bulk read that ends at its limit with nothing is the machine's empty answer.
  if (r == kUSBTransactionTimeout && bufSize == 0) return kUSBReturnSuccess;
  // A timeout after some bytes is still reported as a timeout, with bufSize telling how many
  // arrived.
  return r;
}

}  // namespace vt
