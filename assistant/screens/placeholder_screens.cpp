// Constructors of the screens that stand as placeholders until their own work lands; each moves
// to its screen's own file then.

#include <atomic>

#include "assistant/screens/app_store_view.h"
#include "assistant/screens/firm_update_view.h"
#include "assistant/screens/log_agreement_view.h"
#include "assistant/screens/mobile_setup_view.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/setup_complete_view.h"
#include "assistant/screens/zeb_log_setting_view.h"

namespace vt {

LogAgreementView::LogAgreementView() : Screen(kLogAgreementView) {}
AppStoreView::AppStoreView() : Screen(kAppStoreView) {}
ZEBLogSettingView::ZEBLogSettingView() : Screen(kZEBLogSettingView) {}
FirmUpdateView::FirmUpdateView() : Screen(kFirmUpdateView) {}
SetupCompleteView::SetupCompleteView() : Screen(kSetupCompleteView) {}
MobileSetupView::MobileSetupView() : Screen(kMobileSetupView) {}

namespace {
std::atomic<int> zebStatus{-1};
}
int zebDeviceInitStatus() {
  return zebStatus.load();
}
void setZebDeviceInitStatus(int status) {
  zebStatus.store(status);
}

}  // namespace vt
