/*
 * Maps a window code to the buttons the wizard window shows and those it enables, in one switch
 * that keeps no state. Buttons not named in an initializer stay false, so a case lists just those
 * that are on. Where both sets agree the case goes through same(); the others build the pair
 * themselves, to hold back Next or Finish or to enable a button that is hidden.
 */
#include "wlanwizard/flow/window_buttons.h"

#include "wlanwizard/flow/window_codes.h"

namespace vt {
namespace {

// Positional, in the field order of ButtonSet: a field added there stays false here until another
// true is added.
ButtonSet all() {
  return {true, true, true, true, true, true, true};
}

WindowButtons same(ButtonSet b) {
  return {b, b};
}

}  // namespace

std::optional<WindowButtons> buttonsForWindow(int code, bool installer, int swUSBRow,
                                              bool confirmed) {
  switch (code) {
    case kWinBase:
      return same(all());
    case kWinSW_USB: {
      ButtonSet shown{.next = true, .back = installer, .cancel = true};
      // With no row chosen (-1) Next is shown but disabled. Back is enabled even while hidden, so
      // the enabled set is not a subset of the shown one.
      ButtonSet enabled{.next = swUSBRow == 0 || swUSBRow == 1, .back = true, .cancel = true};
      return WindowButtons{shown, enabled};
    }
    case kWinSW_USBCPAS:
      return same({.next = true, .back = installer, .cancel = true});
    case kWinSW_CPAS:
    case kWinCP_LCD_OneLine_NetInfo:
    case kWinCP_LCD_NetInfo:
    case kWinCP_LCD_TP_NetInfo:
      return same({.next = true, .back = true, .cancel = true});
    case kWinIN1_LCD:
    case kWinIN1_LED:
      if (installer) {
        return WindowButtons{{.next = true, .back = true, .cancel = true},
                             {.next = confirmed, .back = true, .cancel = true}};
      }
      return WindowButtons{{.back = true, .cancel = true, .finish = true},
                           {.back = true, .cancel = true, .finish = confirmed}};
    case kWinIN2: {
      // Row 0 hides WPS; any other value, -1 included, shows and enables it.
      bool wps = swUSBRow != 0;
      return WindowButtons{{.next = true, .back = true, .cancel = true, .wps = wps},
                           {.next = confirmed, .back = true, .cancel = true, .wps = wps}};
    }
    case kWinIN3:
      if (installer) return same({.next = true, .cancel = true});
      return same({.cancel = true, .finish = true});
    case kWinUC1:
    case kWinUC2:
      return WindowButtons{{.next = true, .cancel = true}, {.cancel = true}};
    case kWinAS1_LCD_OneLine:
    case kWinAS1_LCD:
    case kWinAS1_LCD_TP:
    case kWinAS1_LED:
      return same({.next = true, .back = true, .cancel = true, .help = true});
    case kWinWA300:
      return same({.next = true, .back = installer, .cancel = true, .info = true});
    case kWinWA410:
    case kWinWA420:
    case kWinWA430:
    case kWinWA440:
      return same({.cancel = true});
    case kWinWA5000:
    case kWinWA5100:
      return same({.next = true, .cancel = true});
    default:
      return std::nullopt;
  }
}

}  // namespace vt
