#pragma once
// The USB printers the watch would announce now, for diagnostics.

#include <string>
#include <vector>

namespace vt {

struct VTUSBPrinterListing {
  std::string deviceURI;
  std::string manufacturer;
  std::string model;
};

// Runs the watch over the devices attached now and stops it again (a running watch is
// replaced); in registry order.
std::vector<VTUSBPrinterListing> VTUSBListPrinters();

}  // namespace vt
