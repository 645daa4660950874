// The property-list reader on arbitrary bytes (XML and binary), as the media files, the
// resources, the agreement file and the simulator's frames reach it; what it reads is written
// back and read again.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<vt::Value> value =
      vt::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
  if (value) vt::parsePlist(vt::toXmlPlist(*value));
  return 0;
}
