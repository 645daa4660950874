// The firmware documents that come from outside: a machine's answer lines and the server's
// response document. Half of each input is taken as the answer, half as the document.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assistant/firmware/vt_device_firm_info_getter.h"
#include "assistant/firmware/vt_info_firm_update.h"
#include "assistant/firmware/vt_xml_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view answer = input.substr(0, size / 2);
  std::string_view document = input.substr(size / 2);

  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = answer.find("\r\n", start)) != std::string_view::npos;
       start = end + 2) {
    lines.emplace_back(answer.substr(start, end - start));
  }
  lines.emplace_back(answer.substr(start));
  std::optional<vt::Dict> request = vt::VTDeviceFirmInfoGetter::decodeFirmwareInfo(lines);
  if (request) vt::VTXMLConverter::copyXMLWithPropertyList(*request, "RequestInfo");

  std::optional<vt::Dict> response = vt::VTXMLConverter::copyDictWithData(document);
  vt::VTInfoFirmUpdate info;
  info.setInfo(response ? std::optional<vt::Value>(vt::Value(*response)) : std::nullopt);
  for (std::int32_t row = 0; row <= info.expandedInfoCount(); ++row) {
    info.firmUpdateToolJumpPathInExpandedInfoAtIndex(row);
    info.printerNameInExpandedInfoAtIndex(row);
  }
  return 0;
}
