#pragma once
// TAVONetworkList: the decisions of the network list screen: which networks it lists, what
// each cell shows, whether the computer's own settings are offered, and what choosing a
// network writes into the settings record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/value.h"
#include "usbwizard/model/setting_info.h"
#include "usbwizard/window/screen_flow.h"

namespace vt {

// What a cell shows: a text, a string-table key or an image file; all empty for nothing.
struct TAVONetworkCell {
  std::string text;
  std::string_view key;
  std::string_view image;
  bool operator==(const TAVONetworkCell&) const = default;
};

// The machine supports one of the enterprise methods.
bool TAVOIsEnterpriseSupport(const TAVODeviceInfo& deviceInfo);

// The computer's settings ("SSID", "Authentication", "Encryption", "KeyMaterial") into the
// record, when they are complete and valid; otherwise the record is left as it was.
bool TAVOReadWiFiSetting(const Dict* wifiInformation, TAVOUserSettings& settings);

class TAVONetworkList {
 public:
  // Entering the screen. The computer's settings are read once per run (wifiInformation is
  // called only then). Answers whether the screen scans now.
  template <typename ReadWiFiInformation>
  bool onShiftIn(TAVOSettingInfo& settings, ReadWiFiInformation wifiInformation) {
    if (settings.isCheckFile) {
      settings.isCheckFile = false;
      std::optional<Dict> info = wifiInformation();
      isReadSuccess = TAVOReadWiFiSetting(info ? &*info : nullptr, settings.userSettings);
    }
    return settings.isRefresh && !settings.isFrom202;
  }

  // A scan began: the table is emptied.
  void doSearchNetworkList() { mTableData.clear(); }

  struct ScanOutcome {
    bool showUSBError = false;  // the connection error dialog
    bool nextEnabled = false;
    bool advancedEnabled = false;
    bool showComputerSettings = false;  // go to kTAVOComputerSettingsScreen at once
  };
  // A scan's network list arrived (none or empty: the machine gave nothing).
  ScanOutcome updateWirelessNetworkList(const Array* list, TAVOSettingInfo& settings);

  const std::vector<Dict>& tableData() const { return mTableData; }
  // By column identifier: "SSID", "Channel", "Wireless Mode", "Signal", "Communicate Mode".
  TAVONetworkCell cell(std::size_t row, std::string_view column) const;
  // A selection that became empty keeps the chosen row.
  void tableViewSelectionDidChange(std::optional<std::size_t> row) {
    if (row && *row < mTableData.size()) selectedRow = *row;
  }
  const Dict* chosenNetwork() const;

  // Leaving the open network asks first (kTAVOUnencryptedDialog with its name).
  bool needsUnencryptedConfirmation() const;
  // The chosen network into the settings; the same network again keeps what was typed.
  void onShiftOut(TAVOSettingInfo& settings) const;
  std::string_view nextWinCode(const TAVOSettingInfo& settings) const;
  // The advanced search: the name is typed by hand on kTAVONetworkNameScreen.
  static void moveToSSIDInputView(TAVOSettingInfo& settings);

  std::size_t selectedRow = 0;
  bool isReadSuccess = false;

 private:
  std::vector<Dict> mTableData;
};

}  // namespace vt
