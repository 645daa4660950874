#pragma once
// The USB device URI of a machine: "usb://" manufacturer "/" model "?serial=" serial number (or
// "?location=" location ID), from its IEEE 1284 device ID with string descriptors filling in
// what the ID lacks.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/usb.h"

namespace vt {

// The URI through interface (the machine's printer interface) and its location ID; none when
// there is no interface, or the device descriptor or the serial-number string cannot be read.
std::optional<std::string> VTUSBCopyDeviceURI(platform::USBInterface* interface,
                                              std::uint32_t locationID);

// The URI text of those fields, each percent-encoded (VTURLPercentEncode) and with the
// characters its reader splits on ("/", "?", "=", "&") escaped as well, so that every URI reads
// back to the same fields (VTMonitorAgent::getDictWithDeviceURI); fields without them are
// written as VTURLPercentEncode writes them.
std::string VTUSBDeviceURIText(std::string_view manufacturer, std::string_view model,
                               std::string_view serial, bool byLocation);

// The device ID the interface gives for the class request GET_DEVICE_ID, asking again with
// the full length when it declares more than 253 bytes; none when it gives none.
std::optional<std::string> requestInterfaceDeviceID(platform::USBInterface& interface);

}  // namespace vt
