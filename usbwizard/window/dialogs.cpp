/*
 * Turns a dialog kind into plain data that a window can show without deciding anything itself.
 * TAVODialogContentFor picks the string keys, separators and buttons, and hands the key errors on
 * to invalidKey, which chooses by error code. Nothing is looked up or drawn here, and no state is
 * kept between calls. TAVOPopupOrigin works out the place over the wizard separately, from sizes
 * alone.
 */
#include "usbwizard/window/dialogs.h"

#include "usbwizard/window/screen_codes.h"

namespace vt {
namespace {

constexpr TAVODialogButton kOK{"WS99010010", TAVODialogOutcome::BackToWizard};

TAVODialogContent invalidKey(int code) {
  TAVODialogContent c;
  // Set ahead of the switch, so a code without texts still gives a dialog with a button to close
  // it.
  c.buttons = {kOK};
  switch (code) {
    case 0:
      c.titleKey = "WS98050010";
      c.subtitleKey = "WS98050020";
      c.text = {
          {"WS98050030", "\n"}, {"WS98050060", "\n\n"}, {"WS98050040", "\n"}, {"WS98050050", ""}};
      break;
    case 1:
      c.titleKey = "WS98060010";
      c.subtitleKey = "WS98060020";
      c.text = {
          {"WS98060030", "\n"}, {"WS98060040", "\n\n"}, {"WS98060050", "\n"}, {"WS98060060", ""}};
      break;
    case 2:
      c.titleKey = "WS98100010";
      c.text = {{"WS98100020", ""}};
      break;
    default:
      break;
  }
  return c;
}

}  // namespace

TAVODialogContent TAVODialogContentFor(TAVODialog dialog, int invalidKeyCode,
                                       std::string_view progressWindowCode) {
  TAVODialogContent c;
  switch (dialog) {
    case TAVODialog::Cancel9901:
      c.titleKey = "WS98070010";
      c.text = {
          {"WS98070020", "\n"}, {"WS98070050", "\n\n"}, {"WS98070030", "\n"}, {"WS98070040", ""}};
      // The order matters: TAVODialogWindow makes the first button the default one, so Enter
      // resumes the wizard here.
      c.buttons = {{"WS99010090", TAVODialogOutcome::BackToWizard},
                   {"WS99010030", TAVODialogOutcome::ExitCancelled}};
      break;
    case TAVODialog::Unencrypted9902:
      c.titleKey = "WS05060010";
      c.labelKey = "WS05060040";
      c.text = {{"WS05060020", "\n"}, {"WS05060021", "\n"}, {"WS05060030", ""}};
      c.buttons = {{"WS99010010", TAVODialogOutcome::Proceed},
                   {"WS99010020", TAVODialogOutcome::Abort}};
      break;
    case TAVODialog::USBError9903:
      c.titleKey = "WS98160010";
      c.text = {{"WS98160020", "\n\n\n"}, {"WS98160030", ""}};
      c.buttons = {kOK};
      break;
    case TAVODialog::InvalidKey9904:
      return invalidKey(invalidKeyCode);
    case TAVODialog::Progress9905:
      // Any code other than the network list's, the empty default included, selects the second
      // text.
      c.text = {{progressWindowCode == kTAVONetworkListScreen ? "WS05030010" : "WS08010010", ""}};
      break;
    case TAVODialog::NoWirelessOption9906:
      c.text = {{"WS98170010", "\n\n\n"}, {"WS98170020", "\n\n\n"}};
      c.buttons = {kOK};
      break;
  }
  return c;
}

TAVOPoint TAVOPopupOrigin(const TAVORect& wizard, double dialogWidth, double dialogHeight,
                          double screenWidth) {
  TAVOPoint p{wizard.x + (wizard.width - dialogWidth) / 2,
              wizard.y + (wizard.height - dialogHeight) / 2};
  // A wizard at x -300, 600 wide, with a dialog 400 wide gives -300 + 100 = -200, which becomes 0.
  if (p.x < 0) {
    p.x = 0;
  } else if (p.x + dialogWidth > screenWidth) {
    p.x = screenWidth - dialogWidth;
  }
  return p;
}

}  // namespace vt
