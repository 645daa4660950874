#pragma once
// The values the WLAN assistant shares with the machines' setup mode: the keys of the setup
// access points of both assistant versions, the key of the repeated wake-up trigger and the
// 16-byte table the network key is scrambled with for transport. They are configuration: the
// "WLANAssistant" property list of the wireless wizard's resources
// (media/resources/Skyloom/WLANAssistant.plist), which the simulator's setup-mode machines read
// too. Nothing here has a value of its own: a missing file or key leaves it empty, and an
// assistant run with an empty key or table cannot join or write.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vt {

struct WLANAssistantSetting {
  std::string panelModeKey;    // the setup access point's key in version 1
  std::string pcOnlyModeKey;   // in version 2, also the first wake-up trigger's
  std::string triggerDummyKey; // the repeated wake-up trigger's
  std::optional<std::array<std::uint8_t, 16>> keyTransportTable;  // none unless 16 numbers
};

// Reads the setting property list; never fails ("PanelModeKey", "PCOnlyModeKey",
// "TriggerDummyKey", "KeyTransportTable": a list of 16 integers 0 to 255).
WLANAssistantSetting readWLANAssistantSetting(const std::string& path);
// The setting of the program's resources, read on the first call.
const WLANAssistantSetting& WLANAssistantSettingOfProcess();

}  // namespace vt
