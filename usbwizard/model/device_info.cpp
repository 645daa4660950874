/*
 * Builds the machine's description from the records of a network list, copying texts as they came
 * and reading the two certificate counts as numbers. An empty list, or a first element that is no
 * dictionary, gives the defaults.
 */
#include "usbwizard/model/device_info.h"

#include <charconv>

#include "devices/pjl/wireless_objects.h"

namespace vt {
namespace {

// Takes an integer or decimal text. Parsing stops at the first other character, so "3x" gives 3
// and "x" gives 0.
std::int64_t number(const Dict& d, std::string_view key) {
  const Value* v = d.find(key);
  if (!v) return 0;
  if (auto i = v->asInteger()) return *i;
  const std::string* s = v->asText();
  std::int64_t n = 0;
  if (s) std::from_chars(s->data(), s->data() + s->size(), n);
  return n;
}

}  // namespace

TAVODeviceInfo TAVODeviceInfo::fromNetworkList(const Array& list) {
  TAVODeviceInfo info;
  if (list.empty() || !list[0].asDict()) return info;
  const Dict& capability = *list[0].asDict();
  info.supportChannel = capability.text(kWirelessChannelsObject);
  info.supportAuth = capability.text("Auth");
  info.supportWLanMode = capability.text(kWirelessModesObject);
  info.macAddress = capability.text(kWirelessMACAddressObject);
  info.CACerNum = number(capability, kCACertificateCountObject);
  info.deviceCerNum = number(capability, kDeviceCertificateCountObject);
  for (std::size_t i = 1; i < list.size(); ++i) {
    const Dict* record = list[i].asDict();
    if (!record || record->text("LCE") != "VCE") continue;
    // Both lists grow together, so equal positions describe the same certificate.
    info.clientIndexs.push_back(record->text(kCertificateIndexColumn));
    info.clientNames.push_back(record->text(kCertificateNameColumn));
  }
  return info;
}

}  // namespace vt
