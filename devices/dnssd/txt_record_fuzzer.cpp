// Feeds arbitrary TXT records and names through the service functions: they must give texts
// or none, never crash. The first byte picks the service type.

#include <cstddef>
#include <cstdint>

#include "devices/dnssd/net_service.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const kTypes[] = {"_pdl-datastream._tcp.", "_printer._tcp.", "_ipp._tcp.",
                                       "_scanner._tcp.", "_http._tcp."};
  if (size == 0) return 0;
  auto service = std::make_shared<vt::platform::NetService>();
  service->type = kTypes[data[0] % 5];
  service->domain = "local.";
  service->txtData = std::vector<std::uint8_t>(data + 1, data + size);
  service->name = std::string(data + 1, data + size);
  vt::VTNetServiceCopyManufacturer(service);
  vt::VTNetServiceCopyModel(service);
  vt::VTNetServiceCopyNote(service);
  vt::VTNetServiceSupportsURF(service);
  vt::VTNetServiceCopyDeviceURI(service);
  return 0;
}
