#pragma once
// The wizard's dialogs kTAVOCancelDialog to kTAVONoWirelessOptionDialog: the texts they show
// (string-table keys and the separators between them), their buttons and what each button leads to,
// and where a dialog is placed over the wizard window.

#include <optional>
#include <string_view>
#include <vector>

#include "usbwizard/window/text_part.h"

namespace vt {

enum class TAVODialog {
  Cancel9901,
  Unencrypted9902,
  USBError9903,
  InvalidKey9904,
  Progress9905,
  NoWirelessOption9906
};

enum class TAVODialogOutcome {
  BackToWizard,   // the modal run ends; the wizard goes on as before
  ExitCancelled,  // the program ends with the cancel status
  Proceed,        // the modal run stopped normally: the caller goes on
  Abort,          // the modal run was aborted: the caller stays
};

struct TAVODialogButton {
  std::string_view titleKey;
  TAVODialogOutcome outcome;
};

struct TAVODialogContent {
  std::string_view windowTitleKey = "WS01000010";
  std::string_view titleKey;     // empty: none
  std::string_view subtitleKey;  // empty: none
  std::string_view labelKey;     // shown with the network name (kTAVOUnencryptedDialog)
  std::vector<TAVOTextPart> text;
  std::vector<TAVODialogButton> buttons;
};

// invalidKeyCode: 0 wrong WEP length, 1 WEP key not hexadecimal, 2 pass phrase length; any
// other code gives empty texts. progressWindowCode: the screen that waits (kTAVONetworkListScreen,
// kTAVOConfirmationScreen or kTAVOComputerSettingsScreen).
TAVODialogContent TAVODialogContentFor(TAVODialog dialog, int invalidKeyCode = 0,
                                       std::string_view progressWindowCode = {});

struct TAVOPoint {
  double x;
  double y;
};
struct TAVORect {
  double x, y, width, height;
};

// Centred over the wizard window; kept from leaving the screen at the left (origin 0) or the
// right (screen width − dialog width). The vertical origin is not adjusted.
TAVOPoint TAVOPopupOrigin(const TAVORect& wizard, double dialogWidth, double dialogHeight,
                          double screenWidth);

}  // namespace vt
