#pragma once
// The notifications by which the screens talk to the navigator, and the device screen's own.

namespace vt {

inline constexpr const char kNotificationLaunchSkyloom[] = "addNotificationLaunchSkyloom";
// User information: "WAIT_TIME", the seconds of one wait cycle.
inline constexpr const char kNotificationDeviceWait[] = "notificationDeviceWait";
inline constexpr const char kNotificationWaitTime[] = "WAIT_TIME";
inline constexpr const char kNotificationNextButtonEnable[] = "notificationNextButtonEnable";
inline constexpr const char kNotificationNextButtonDisable[] = "notificationNextButtonDisable";
inline constexpr const char kNotificationMobileSetupViewDisplay[] =
    "notificationMobileSetupViewDisplay";
inline constexpr const char kNotificationMobileDownloadCloseBtnClick[] =
    "notificationMobileDownloadCloseBtnClick";

// A USB machine arrived or left; the user information is its device record.
inline constexpr const char kNotificationUSBAdd[] = "addNotificationInternal";
inline constexpr const char kNotificationUSBRemove[] = "removeNotificationInternal";

}  // namespace vt
