#pragma once
// The wireless wizard's window-code flow, without a display: the current window code, the
// history of the codes shown, the rows chosen in the choice windows, the WLAN assistant's two
// statuses, where Next, Back and the push button lead, and the window-message debug stepping.
// The window controller shows what it decides.

#include <string>
#include <vector>

namespace vt {

// The WLAN assistant's statuses: machine found / settings written.
inline constexpr int kAssistantStatusNo = 0;
inline constexpr int kAssistantStatusYes = 1;
inline constexpr int kAssistantStatusNotReported = 2;

// What leaving WA300 does with the Wi-Fi settings file of the wizard information.
enum class WiFiInfoFileMove {
  None,
  TmpToWiFiInfo,  // the user accepts the Mac's settings: the file set aside comes back
  WiFiInfoToTmp,  // the user declines them: the file is set aside
};

class WindowFlow {
 public:
  // wifiButtonType: the machine's control-panel kind of the wizard information.
  explicit WindowFlow(std::string wifiButtonType);

  // The start: the first window (SW_USB) becomes current, the history holds [BASE]; whether the
  // Mac's Wi-Fi settings are known decides the branches that show them.
  void setDefaultWindow(bool macWiFiInfoPresent);
  bool macWiFiInfoPresent() const { return macWiFiInfoPresent_; }
  void setMacWiFiInfoPresent(bool present) { macWiFiInfoPresent_ = present; }

  int windowCode() const { return windowCode_; }
  void setWindowCode(int code) { windowCode_ = code; }
  // 0 until setDefaultWindow, then SW_USB.
  int firstWindowCode() const;
  const std::vector<int>& history() const { return history_; }
  const std::string& wifiButtonType() const { return wifiButtonType_; }

  // The first step of showing the current window: false when it is the one shown last (nothing
  // new is shown); otherwise it is appended to the history and true.
  bool enterCurrentWindow();

  // The row chosen in a choice window (SW_USB, SW_USBCPAS, SW_CPAS, WA300, WA5000): 0 for the
  // first choice, -1 for none.
  void setSelectedRow(int windowCode, int row);
  int selectedRow(int windowCode) const;

  int isConnectStatus() const { return isConnectStatus_; }
  int isSettingStatus() const { return isSettingStatus_; }
  void setConnectStatus(int status) { isConnectStatus_ = status; }
  void setSettingStatus(int status) { isSettingStatus_ = status; }

  // Next: the code that follows the current one (unchanged, with a log line, where none does).
  // modelType is the wizard information's; launchFromInstaller is "-installer".
  WiFiInfoFileMove setNextWinCode(const std::string& modelType, bool launchFromInstaller);
  // Back: the code shown before the current one; nothing with 2 entries of history or fewer.
  void setBackWinCode();
  // The push button: the button type's push-button window; unchanged for an unknown type.
  void setWpsWinCode();

  // The window-message debug mode (after setDefaultWindow): it starts at WA310 and steps
  // through every code.
  void startWindowMessageDebug();
  // The next code, never past the last one.
  void debugNext();
  void debugBack() { setBackWinCode(); }
  // The first step of showing a code in the debug mode: the two progress sheets are always
  // appended to the history; any other code as enterCurrentWindow.
  bool enterWindowForDebug();

 private:
  int nextOfSW_USBRow0() const;

  std::string wifiButtonType_;
  bool macWiFiInfoPresent_ = false;
  bool firstWindowSet_ = false;
  int windowCode_ = 0;
  std::vector<int> history_;
  int rowSW_USB_ = -1;
  int rowSW_USBCPAS_ = -1;
  int rowSW_CPAS_ = -1;
  int rowWA300_ = -1;
  int rowWA5000_ = -1;
  int isConnectStatus_ = kAssistantStatusNotReported;
  int isSettingStatus_ = kAssistantStatusNotReported;
};

}  // namespace vt
