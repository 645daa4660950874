/*
 * Builds the device URI from up to two sources. The device ID from the printer interface is asked
 * for first. The device descriptor and its strings are read only for fields the ID did not give.
 * The collected fields then go to VTUSBDeviceURIText, which escapes and joins them.
 */
#include "devices/usb/device_uri.h"

#include <cstdio>
#include <vector>

#include "devices/usb/device_id.h"
#include "devices/usb/percent_encoding.h"
#include "devices/usb/utf16.h"

namespace vt {

using namespace vt::platform;

namespace {

constexpr std::uint32_t kNoDataTimeoutMs = 60000;
// A declared length above this causes a second request, even for 254 to 256 bytes, which the first
// buffer could hold.
constexpr std::size_t kFirstReplyLimit = 253;

// Lower-case hexadecimal without prefix or padding: 0x1D gives "1d". The cast matches the type
// that %lx expects.
std::string hexLocation(std::uint32_t locationID) {
  char text[16];
  std::snprintf(text, sizeof text, "%lx", static_cast<unsigned long>(locationID));
  return text;
}

// Sends the class request to the interface. The value field is the configuration value less one,
// and the index holds the interface number in its high byte and the alternate setting in its low
// byte: interface 1, setting 2 gives 0x0102. The received count is set on failure too, so callers
// must check the status first.
USBReturn getDeviceID(USBInterface& interface, std::uint8_t* buffer, std::uint16_t length,
                      std::uint32_t& received) {
  USBDeviceRequest request{
      0xA1,
      0,
      static_cast<std::uint16_t>(interface.configurationValue() - 1),
      static_cast<std::uint16_t>(interface.interfaceNumber() << 8 | interface.alternateSetting()),
      length,
      buffer};
  request.noDataTimeout = kNoDataTimeoutMs;
  USBReturn status = interface.controlRequest(request);
  received = request.lengthDone;
  return status;
}

// A string descriptor read in English; status receives the read's result (an index of 0 counts
// as a failed read and sends nothing).
std::optional<std::string> readShortString(USBInterface& interface, std::uint8_t index,
                                           USBReturn& status) {
  if (index == 0) {
    status = kUSBReturnBadArgument;
    return std::nullopt;
  }
  std::uint8_t descriptor[258] = {};
  USBDeviceRequest request{
      0x80, 6, static_cast<std::uint16_t>(0x0300 + index), 0x0409, sizeof descriptor, descriptor};
  request.noDataTimeout = kNoDataTimeoutMs;
  status = interface.controlRequest(request);
  if (status != kUSBReturnSuccess) return std::nullopt;
  // A reply too short to hold the two header bytes counts as an empty string, not as a failure;
  // the caller treats the two differently for the serial number.
  if (request.lengthDone < 2 || descriptor[0] < 2) return std::string();
  // Neither the length the descriptor states nor the count received may be exceeded, so the
  // smaller one bounds the loop.
  std::size_t length = std::min<std::size_t>(descriptor[0], request.lengthDone);
  std::u16string units;
  // Units are little-endian and start after the header. A length of 6 gives units at 2 and 4; with
  // 7 the odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < length; i += 2) {
    units.push_back(static_cast<char16_t>(descriptor[i] | descriptor[i + 1] << 8));
  }
  return utf8FromUTF16(units);
}

}  // namespace

std::optional<std::string> requestInterfaceDeviceID(USBInterface& interface) {
  std::uint8_t reply[256] = {};
  std::uint32_t received = 0;
  if (getDeviceID(interface, reply, sizeof reply, received) != kUSBReturnSuccess) {
    return std::nullopt;
  }
  std::optional<std::size_t> declared = deviceIDDeclaredLength(reply, received);
  // The declared length includes its own two bytes, so a smaller value cannot be valid.
  if (!declared || *declared < 2) return std::nullopt;
  if (*declared <= kFirstReplyLimit) return deviceIDTextByDeclaredLength(reply, received);
  std::vector<std::uint8_t> full(*declared);
  if (getDeviceID(interface, full.data(), static_cast<std::uint16_t>(full.size()), received) !=
      kUSBReturnSuccess) {
    return std::nullopt;
  }
  // The received count is capped at the buffer size before it is used as a length.
  return deviceIDTextByDeclaredLength(full.data(), std::min<std::size_t>(received, full.size()));
}

std::optional<std::string> VTUSBCopyDeviceURI(USBInterface* interface, std::uint32_t locationID) {
  if (!interface) return std::nullopt;
  std::optional<std::string> model, manufacturer, serial;
  if (std::optional<std::string> deviceID = requestInterfaceDeviceID(*interface)) {
    model = VTUSBCopyDeviceIDValue(*deviceID, "MDL:", "MODEL:");
    manufacturer = VTUSBCopyDeviceIDValue(*deviceID, "MFG:", "MANUFACTURER:");
    serial = VTUSBCopyDeviceIDValue(*deviceID, "SERN:", "SN:");
  }

  // Set only when the device names a serial-number string that turns out empty. With string index
  // 0 the location is also used, but is written after "?serial=".
  bool byLocation = false;
  if (!model || !manufacturer || !serial) {
    std::uint8_t device[18] = {};
    USBDeviceRequest request{0x80, 6, 0x0100, 0, sizeof device, device};
    request.noDataTimeout = kNoDataTimeoutMs;
    if (interface->controlRequest(request) != kUSBReturnSuccess) return std::nullopt;
    const std::uint8_t manufacturerIndex = device[14], productIndex = device[15],
                       serialIndex = device[16];

    // Each read made overwrites the status; a failure stands unless a later read succeeds.
    USBReturn status = kUSBReturnSuccess;
    // The order of the three reads matters because they share the status. If the model read fails
    // and the manufacturer read succeeds, the URI is still built with "Unknown" as the model. If
    // the last read made fails, there is no URI.
    if (!model) {
      model = readShortString(*interface, productIndex, status);
      if (!model || model->empty()) model = "Unknown";
    }
    if (!manufacturer) {
      manufacturer = readShortString(*interface, manufacturerIndex, status);
      if (!manufacturer || manufacturer->empty()) manufacturer = "Unknown";
    }
    if (!serial) {
      if (serialIndex == 0) {
        serial = hexLocation(locationID);
      } else {
        serial = readShortString(*interface, serialIndex, status);
        // A failed serial read ends the call at once; only an empty text falls back to the
        // location.
        if (!serial) return std::nullopt;
        if (serial->empty()) {
          serial = hexLocation(locationID);
          byLocation = true;
        }
      }
    }
    if (status != kUSBReturnSuccess) return std::nullopt;
  }
  return VTUSBDeviceURIText(*manufacturer, *model, *serial, byLocation);
}

std::string VTUSBDeviceURIText(std::string_view manufacturer, std::string_view model,
                               std::string_view serial, bool byLocation) {
  auto field = [](std::string_view text) {
    static constexpr std::string_view kSplitOn = "/?=&";  // ASCII, escaped as %XX
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string encoded;
    // VTURLPercentEncode leaves the four splitting characters alone, so they are escaped in this
    // second pass. The "%" signs it wrote are not among them and are not escaped twice. For "A&B"
    // the "&" is 0x26, which gives "A%26B".
    for (char c : VTURLPercentEncode(text)) {
      if (kSplitOn.find(c) == std::string_view::npos) {
        encoded.push_back(c);
      } else {
        encoded += {'%', kDigits[(c >> 4) & 0x0F], kDigits[c & 0x0F]};
      }
    }
    return encoded;
  };
  return "usb://" + field(manufacturer) + "/" + field(model) +
         (byLocation ? "?location=" : "?serial=") + field(serial);
}

}  // namespace vt
