#pragma once
// Why TAVO ends, and the exit status its starter reads for each reason.

namespace vt {

enum class TAVOExitReason {
  AlreadyRunning,       // another instance was brought to the front
  MissingModel,         // no "-model" argument, after the alert
  NoWirelessOption,     // the machine said so at start, after its dialog
  WindowClosed,         // the window was closed or the program quit the ordinary way
  SettingAccepted,      // the machine accepted and applied the settings
  CancelledByUser,      // the exit button of the cancel dialog
  BackFromNetworkList,  // Back on the network list with nothing before it to return to
};

constexpr int TAVOExitStatusFor(TAVOExitReason reason) {
  switch (reason) {
    case TAVOExitReason::SettingAccepted:
      return 1;
    case TAVOExitReason::CancelledByUser:
      return 2;
    case TAVOExitReason::BackFromNetworkList:
      return 3;
    case TAVOExitReason::AlreadyRunning:
    case TAVOExitReason::MissingModel:
    case TAVOExitReason::NoWirelessOption:
    case TAVOExitReason::WindowClosed:
      return 0;
  }
  return 0;
}

}  // namespace vt
