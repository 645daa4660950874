#include "devices/usb/usb_printer_list.h"

#include "devices/usb/usb_watch.h"

namespace vt {

std::vector<VTUSBPrinterListing> VTUSBListPrinters() {
  std::vector<VTUSBPrinterListing> printers;
  // The watch hands over the attached devices before its start returns.
  VTUSBWatchStart(
      [&printers](const VTUSBWatchEntry& entry) {
        printers.push_back(
            {*entry.deviceURI, entry.manufacturer.value_or(""), entry.model.value_or("")});
      },
      nullptr);
  VTUSBWatchStop();
  return printers;
}

}  // namespace vt
