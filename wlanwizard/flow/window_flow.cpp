/*
 * Holds the wizard's current window code and history and works out where Next, Back and the push
 * button lead. setDefaultWindow seeds both; after that a caller changes the code with one method
 * and then records it with enterCurrentWindow. setNextWinCode combines the current code with the
 * stored rows, the two assistant statuses and the button type, so these must be set before it is
 * called. setBackWinCode removes the entry it returns to and relies on the entering step to put it
 * back.
 */
#include "wlanwizard/flow/window_flow.h"

#include <optional>

#include "foundation/log.h"
#include "wlanwizard/flow/window_codes.h"

namespace vt {

WindowFlow::WindowFlow(std::string wifiButtonType) : wifiButtonType_(std::move(wifiButtonType)) {}

void WindowFlow::setDefaultWindow(bool macWiFiInfoPresent) {
  macWiFiInfoPresent_ = macWiFiInfoPresent;
  // firstWindowCode returns 0 until this flag is set, so the flag has to come before the next
  // line. Rows and statuses from an earlier run are kept.
  firstWindowSet_ = true;
  windowCode_ = firstWindowCode();
  history_ = {kWinBase};
}

int WindowFlow::firstWindowCode() const {
  return firstWindowSet_ ? kWinSW_USB : 0;
}

bool WindowFlow::enterCurrentWindow() {
  if (!history_.empty() && history_.back() == windowCode_) return false;
  history_.push_back(windowCode_);
  return true;
}

void WindowFlow::setSelectedRow(int windowCode, int row) {
  switch (windowCode) {
    case kWinSW_USB: rowSW_USB_ = row; break;
    case kWinSW_USBCPAS: rowSW_USBCPAS_ = row; break;
    case kWinSW_CPAS: rowSW_CPAS_ = row; break;
    case kWinWA300: rowWA300_ = row; break;
    case kWinWA5000: rowWA5000_ = row; break;
    default: break;
  }
}

int WindowFlow::selectedRow(int windowCode) const {
  switch (windowCode) {
    case kWinSW_USB: return rowSW_USB_;
    case kWinSW_USBCPAS: return rowSW_USBCPAS_;
    case kWinSW_CPAS: return rowSW_CPAS_;
    case kWinWA300: return rowWA300_;
    case kWinWA5000: return rowWA5000_;
    default: return -1;
  }
}

int WindowFlow::nextOfSW_USBRow0() const {
  return macWiFiInfoPresent_ ? kWinUC1 : kWinIN2;
}

WiFiInfoFileMove WindowFlow::setNextWinCode(const std::string& modelType,
                                            bool launchFromInstaller) {
  (void)modelType;  // the transitions follow the button type; the pictures take the model type
  const int code = windowCode_;
  // The variant lookups give nullopt for a button type without such a window; the wizard then
  // stays where it is.
  auto orUnchanged = [code](std::optional<int> next) { return next.value_or(code); };
  const int afterUC2 = launchFromInstaller ? kWinEnd : kWinIN3;
  WiFiInfoFileMove move = WiFiInfoFileMove::None;
  int next = code;
  switch (code) {
    case kWinSW_USB:
      // Row -1 takes the same branch as row 1 here, while SW_USBCPAS and SW_CPAS stay put on -1.
      if (rowSW_USB_ == 0) {
        next = nextOfSW_USBRow0();
      } else {
        next = wifiButtonType_ == "LED" ? kWinAS1_LED : kWinIN2;
      }
      break;
    case kWinSW_USBCPAS:
      if (rowSW_USBCPAS_ == 0) next = nextOfSW_USBRow0();
      if (rowSW_USBCPAS_ == 1) next = orUnchanged(controlPanelWindow(wifiButtonType_));
      if (rowSW_USBCPAS_ == 2 && wifiButtonType_ != "LED")
        next = orUnchanged(pushButtonWindow(wifiButtonType_));
      break;
    case kWinSW_CPAS:
      if (rowSW_CPAS_ == 0) next = kWinIN2;
      if (rowSW_CPAS_ == 1 && wifiButtonType_ != "LED")
        next = orUnchanged(pushButtonWindow(wifiButtonType_));
      break;
    case kWinIN1_LCD:
    case kWinIN1_LED:
    case kWinIN3:
      next = kWinEnd;
      break;
    case kWinIN2:
      // Reads the row chosen earlier on SW_USB, since IN2 has no row of its own: row 1 leads to
      // the control panel, anything else to UC1.
      next = rowSW_USB_ == 1 ? orUnchanged(controlPanelWindow(wifiButtonType_)) : kWinUC1;
      break;
    case kWinCP_LCD_OneLine_NetInfo:
    case kWinCP_LCD_NetInfo:
    case kWinCP_LCD_TP_NetInfo:
    case kWinAS1_LCD_OneLine:
    case kWinAS1_LCD:
    case kWinAS1_LCD_TP:
      next = kWinIN1_LCD;
      break;
    case kWinUC1:
      next = kWinUC2;
      break;
    case kWinUC2:
      next = afterUC2;
      break;
    case kWinAS1_LED:
      next = kWinIN1_LED;
      break;
    case kWinWA300:
      // The flow touches no file itself; the caller has to carry out the returned move.
      if (rowWA300_ == 0) {
        next = kWinWA501;
        move = WiFiInfoFileMove::TmpToWiFiInfo;
      } else {
        next = kWinSW_USB;
        move = WiFiInfoFileMove::WiFiInfoToTmp;
      }
      break;
    case kWinWA501:
      if (isConnectStatus_ == kAssistantStatusYes) {
        next = kWinWA500;
      } else {
        // Clears the old answers before the enable-wireless window. If no new connect status
        // arrives there, WA410 to WA440 lead on to WA5000.
        isConnectStatus_ = kAssistantStatusNotReported;
        isSettingStatus_ = kAssistantStatusNotReported;
        if (std::optional<int> w = enableWirelessWindow(wifiButtonType_)) {
          next = *w;
        } else {
          logLine("WiFi Button Type Invalid !");
        }
      }
      break;
    case kWinWA500:
      // A written setting wins whatever the connect status is. Connect 1 with setting 0 gives
      // WA5100; connect 1 with setting 2 (not reported) gives WA5000.
      if (isSettingStatus_ == kAssistantStatusYes) {
        next = afterUC2;
      } else if (isSettingStatus_ == kAssistantStatusNo &&
                 isConnectStatus_ == kAssistantStatusYes) {
        next = kWinWA5100;
      } else {
        next = kWinWA5000;
      }
      break;
    case kWinWA410:
    case kWinWA420:
    case kWinWA430:
    case kWinWA440:
      next = isConnectStatus_ == kAssistantStatusYes ? kWinWA500 : kWinWA5000;
      break;
    case kWinWA5000:
      if (rowWA5000_ == 0) next = orUnchanged(enableWirelessWindow(wifiButtonType_));
      if (rowWA5000_ == 1) next = kWinSW_USB;
      break;
    case kWinWA5100:
      next = kWinSW_USB;
      break;
    default:
      logFormat("Set next window: Window Code Error... (code is = %d)", code);
      break;
  }
  windowCode_ = next;
  return move;
}

void WindowFlow::setBackWinCode() {
  // Two entries are the base and the first window, so there is nothing to go back to.
  if (history_.size() <= 2) return;
  history_.pop_back();
  windowCode_ = history_.back();
  // Drops the target as well, because enterCurrentWindow would otherwise find it shown last and
  // return false. From [BASE, SW_USB, IN2] the code becomes SW_USB and the history [BASE];
  // entering makes it [BASE, SW_USB].
  history_.pop_back();
}

void WindowFlow::setWpsWinCode() {
  if (std::optional<int> w = pushButtonWindow(wifiButtonType_)) windowCode_ = *w;
}

void WindowFlow::startWindowMessageDebug() {
  windowCode_ = kWinWA310;
}

void WindowFlow::debugNext() {
  // Steps by number and ignores the transitions, so the debug order is the numeric order of the
  // codes.
  if (windowCode_ < kLastWindowCode) ++windowCode_;
}

bool WindowFlow::enterWindowForDebug() {
  if (windowCode_ == kWinWA500 || windowCode_ == kWinWA501) {
    history_.push_back(windowCode_);
    return true;
  }
  return enterCurrentWindow();
}

}  // namespace vt
