#pragma once
// The window codes of the wizard's screens and dialogs, named once. The codes are the texts the
// screen table, the history, the test control and the string tables know a window by.

namespace vt {

// The screens.
inline constexpr char kTAVOWelcomeScreen[] = "TAVO101";
inline constexpr char kTAVOComputerSettingsScreen[] = "TAVO202";  // the computer's own settings
inline constexpr char kTAVONetworkListScreen[] = "TAVO301";
inline constexpr char kTAVONetworkKeyScreen[] = "TAVO302";
inline constexpr char kTAVOAuthenticationScreen[] = "TAVO303";
inline constexpr char kTAVOCertificatesScreen[] = "TAVO304";
inline constexpr char kTAVOUserPasswordScreen[] = "TAVO305";
inline constexpr char kTAVONetworkNameScreen[] = "TAVO306";  // a network name typed by hand
inline constexpr char kTAVOConfirmationScreen[] = "TAVO401";
inline constexpr char kTAVOAddressScreen[] = "TAVO402";
inline constexpr char kTAVOFailureScreen[] = "TAVO403";

// The dialogs.
inline constexpr char kTAVOCancelDialog[] = "TAVO9901";
inline constexpr char kTAVOUnencryptedDialog[] = "TAVO9902";
inline constexpr char kTAVOUSBErrorDialog[] = "TAVO9903";
inline constexpr char kTAVOInvalidKeyDialog[] = "TAVO9904";
inline constexpr char kTAVOProgressDialog[] = "TAVO9905";
inline constexpr char kTAVONoWirelessOptionDialog[] = "TAVO9906";

}  // namespace vt
