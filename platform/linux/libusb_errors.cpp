/*
 * Translates libusb error numbers, port paths and configuration descriptors into the values the
 * USB backend hands on. The functions keep no state and open no device, so hand-built input is
 * enough to exercise them.
 */
#include "platform/linux/libusb_errors.h"

#include <libusb.h>

namespace vt::platform {

USBReturn usbReturnFromLibusb(int libusbError) {
  switch (libusbError) {
    case LIBUSB_SUCCESS:
      return kUSBReturnSuccess;
    case LIBUSB_ERROR_IO:
      return kUSBReturnIOError;
    case LIBUSB_ERROR_INVALID_PARAM:
      return kUSBReturnBadArgument;
    case LIBUSB_ERROR_ACCESS:
      return kUSBReturnNotPermitted;
    case LIBUSB_ERROR_NO_DEVICE:
      return kUSBMessageServiceIsTerminated;
    case LIBUSB_ERROR_NOT_FOUND:
      return kUSBReturnNotFound;
    case LIBUSB_ERROR_BUSY:
      return kUSBReturnExclusiveAccess;
    case LIBUSB_ERROR_TIMEOUT:
      return kUSBTransactionTimeout;
    case LIBUSB_ERROR_OVERFLOW:
      return kUSBReturnOverrun;
    case LIBUSB_ERROR_PIPE:
      return kUSBPipeStalled;
    case LIBUSB_ERROR_INTERRUPTED:
      return kUSBReturnAborted;
    case LIBUSB_ERROR_NO_MEM:
      return kUSBReturnNoMemory;
    case LIBUSB_ERROR_NOT_SUPPORTED:
      return kUSBReturnUnsupported;
    // Takes LIBUSB_ERROR_OTHER and unknown numbers. A positive byte count would land here too, so
    // callers must deal with counts first.
    default:
      return kUSBReturnError;
  }
}

std::uint32_t composeLocationID(std::uint8_t busNumber, const std::uint8_t* portNumbers,
                                int portCount) {
  std::uint32_t location = static_cast<std::uint32_t>(busNumber) << 24;
  // Six digits fill the 24 bits below the bus number; a seventh would make the shift negative. Bus
  // 1 with ports 1, 4, 2 sets 0x100000, 0x40000 and 0x2000, giving 0x01142000.
  for (int i = 0; i < portCount && i < 6; ++i) {
    location |= static_cast<std::uint32_t>(portNumbers[i] & 0x0F) << (20 - 4 * i);
  }
  return location;
}

USBReturn interfaceAccess(const libusb_config_descriptor* config, std::uint8_t interfaceNumber) {
  constexpr std::uint8_t kPrinterClass = 7;
  if (!config) return kUSBReturnNotPermitted;
  for (int i = 0; i < config->bNumInterfaces; ++i) {
    const libusb_interface& interface = config->interface[i];
    if (interface.num_altsetting < 1) continue;
    const libusb_interface_descriptor& first = interface.altsetting[0];
    // Matched by the interface's own number, which need not equal its position in the array.
    if (first.bInterfaceNumber != interfaceNumber) continue;
    // The class of the first setting decides for the whole interface.
    return first.bInterfaceClass == kPrinterClass ? kUSBReturnSuccess : kUSBReturnNotPermitted;
  }
  return kUSBReturnNotPermitted;
}

}  // namespace vt::platform
