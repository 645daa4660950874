#pragma once
// The wireless wizard's window codes, their names and the variants chosen by the machine's
// control-panel kind (its WiFi button type: "Cusor", "TP", "Single" or "LED").

#include <optional>
#include <string>

namespace vt {

inline constexpr int kWinEnd = 1;  // past the last window: the wizard ends
inline constexpr int kWinWA310 = 2;
inline constexpr int kWinWA500 = 3;
inline constexpr int kWinWA501 = 4;
inline constexpr int kWinWA4001 = 5;
inline constexpr int kWinBase = 6;
inline constexpr int kWinSW_USB = 7;
inline constexpr int kWinSW_USBCPAS = 8;
inline constexpr int kWinSW_CPAS = 9;
inline constexpr int kWinIN1_LCD = 10;
inline constexpr int kWinIN1_LED = 11;
inline constexpr int kWinIN2 = 12;
inline constexpr int kWinIN3 = 13;
inline constexpr int kWinCP_LCD_OneLine_NetInfo = 14;
inline constexpr int kWinCP_LCD_NetInfo = 15;
inline constexpr int kWinCP_LCD_TP_NetInfo = 16;
inline constexpr int kWinUC1 = 17;
inline constexpr int kWinUC2 = 18;
inline constexpr int kWinAS1_LCD_OneLine = 19;
inline constexpr int kWinAS1_LCD = 20;
inline constexpr int kWinAS1_LCD_TP = 21;
inline constexpr int kWinAS1_LED = 22;
inline constexpr int kWinWA300 = 23;
inline constexpr int kWinWA410 = 24;
inline constexpr int kWinWA420 = 25;
inline constexpr int kWinWA430 = 26;
inline constexpr int kWinWA440 = 27;
inline constexpr int kWinWA5000 = 28;
inline constexpr int kWinWA5100 = 29;
inline constexpr int kLastWindowCode = kWinWA5100;

// "SW_USB", "WA300", ...; "" for 1, "error" for a code without a window.
std::string getWindowName(int code);

// The window of a step in the button type's variant; none where the type has none ("LED" has
// no control-panel window) or for an unknown type.
std::optional<int> controlPanelWindow(const std::string& wifiButtonType);
std::optional<int> pushButtonWindow(const std::string& wifiButtonType);
std::optional<int> enableWirelessWindow(const std::string& wifiButtonType);

// The content windows, shown in the main window's content area (6 to 29).
bool isContentWindow(int code);

}  // namespace vt
