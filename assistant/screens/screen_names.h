#pragma once
// The class names of the main window's screens, which are also the names of their layouts.

namespace vt {

inline constexpr const char kModelListView[] = "ModelListView";
inline constexpr const char kLogAgreementView[] = "LogAgreementView";
inline constexpr const char kConnectionTypeView[] = "ConnectionTypeView";
inline constexpr const char kChooseDeviceView[] = "ChooseDeviceView";
inline constexpr const char kAppStoreView[] = "AppStoreView";
inline constexpr const char kZEBLogSettingView[] = "ZEBLogSettingView";
inline constexpr const char kFirmUpdateView[] = "FirmUpdateView";
inline constexpr const char kSetupCompleteView[] = "SetupCompleteView";
inline constexpr const char kMobileSetupView[] = "MobileSetupView";

}  // namespace vt
