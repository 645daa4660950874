/*
 * Reads the assistant's setting from a property list and keeps one copy for the process. The text
 * keys are filled in before the table is checked, so a bad table still leaves them usable.
 */
#include "devices/wlan/wlan_assistant_setting.h"

#include "foundation/bundle.h"
#include "foundation/plist.h"

namespace vt {

WLANAssistantSetting readWLANAssistantSetting(const std::string& path) {
  WLANAssistantSetting setting;
  if (path.empty()) return setting;
  Dict plist = readPlistDict(path);
  setting.panelModeKey = plist.text("PanelModeKey");
  setting.pcOnlyModeKey = plist.text("PCOnlyModeKey");
  setting.triggerDummyKey = plist.text("TriggerDummyKey");
  const Array* table = plist.array("KeyTransportTable");
  if (!table || table->size() != 16) return setting;
  // Filled aside, so that a bad entry midway leaves the setting's table unset, not half filled.
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::optional<std::int64_t> n = (*table)[i].isInteger() ? (*table)[i].asInteger() : std::nullopt;
    if (!n || *n < 0 || *n > 255) return setting;
    bytes[i] = static_cast<std::uint8_t>(*n);
  }
  setting.keyTransportTable = bytes;
  return setting;
}

const WLANAssistantSetting& WLANAssistantSettingOfProcess() {
  // Later changes to the file or the main bundle are not seen. A missing resource gives an empty
  // path and so an empty setting.
  static const WLANAssistantSetting setting =
      readWLANAssistantSetting(Bundle::main().pathForResource("WLANAssistant", "plist"));
  return setting;
}

}  // namespace vt
