// vtdiag usb list [BUNDLE]: one line per USB printer the watch would announce: its device URI,
// manufacturer and model, separated by tabs. BUNDLE is the program bundle whose resources name
// the maker's vendor ID and the other vendors offered (default: vtdiag's own folder when it holds
// them, else the assistant's bundle in the medium vtdiag was built with).
// vtdiag usb pjl URI COMMAND: one PJL exchange with the machine; the reply is printed as text.
// In COMMAND, \r and \n may be written as two characters each.

#include <cstdio>

#include "devices/pjl/usb_monitor_agent.h"
#include "devices/usb/device_search_list.h"
#include "devices/usb/usb_printer_list.h"
#include "foundation/bundle.h"
#include "foundation/files.h"
#include "tools/vtdiag/command.h"

namespace vtdiag {
namespace {

std::string withLineEnds(const std::string& text) {
  std::string command;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'r' || text[i + 1] == 'n')) {
      command.push_back(text[++i] == 'r' ? '\r' : '\n');
    } else {
      command.push_back(text[i]);
    }
  }
  return command;
}

int list(const std::vector<std::string>& arguments) {
  if (arguments.size() > 2) return usageError("usb list takes at most one argument: BUNDLE");
  if (arguments.size() == 2) {
    if (!vt::isDirectory(arguments[1])) return usageError("no bundle at " + arguments[1]);
    vt::Bundle::setMainPath(arguments[1]);
  } else if (!vt::VTUSBMakerVendorID()) {
    vt::Bundle::setMainPath(VTDIAG_MEDIUM_BUNDLE);
  }
  if (!vt::VTUSBMakerVendorID()) {
    return usageError("no maker's vendor ID: name a bundle whose Resources hold VTUSBVendor.plist");
  }
  for (const vt::VTUSBPrinterListing& printer : vt::VTUSBListPrinters()) {
    std::printf("%s\t%s\t%s\n", printer.deviceURI.c_str(), printer.manufacturer.c_str(),
                printer.model.c_str());
  }
  return 0;
}

int pjl(const std::vector<std::string>& arguments) {
  if (arguments.size() != 3) return usageError("usb pjl takes two arguments: URI COMMAND");
  auto agent = vt::VTUSBMonitorAgent::initWithDeviceURIAndPrinterID(arguments[1]);
  if (!agent) return usageError("not a USB device URI with a serial number: " + arguments[1]);
  std::string command = withLineEnds(arguments[2]);
  std::vector<std::uint8_t> reply(2048);
  std::size_t size = reply.size();
  std::uint32_t status = agent->commDeviceBidirectional(
      reinterpret_cast<const std::uint8_t*>(command.data()), command.size(), reply.data(), size,
      vt::VTUSBMonitorAgent::kNoDataTimeout, vt::VTUSBMonitorAgent::kCompletionTimeout);
  if (status != 0) {
    std::fprintf(stderr, "vtdiag: the exchange failed: 0x%08X\n", status);
    return 1;
  }
  std::fwrite(reply.data(), 1, size, stdout);
  return 0;
}

int usbCommand(const std::vector<std::string>& arguments) {
  if (!arguments.empty() && arguments[0] == "list") return list(arguments);
  if (!arguments.empty() && arguments[0] == "pjl") return pjl(arguments);
  return usageError("usb takes list [BUNDLE] or pjl URI COMMAND");
}

const Registration registration("usb", "usb list [BUNDLE] | usb pjl URI COMMAND", usbCommand);

}  // namespace
}  // namespace vtdiag
