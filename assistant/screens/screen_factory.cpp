/*
 * Creates screens by name from a table that pairs each name with a function making its class.
 * loadScreen gives a screen away only after its layout has loaded, so the caller receives it with
 * awakeFromNib already run.
 */
#include "assistant/screens/screen_factory.h"

#include <functional>
#include <map>

#include "assistant/screens/app_store_view.h"
#include "assistant/screens/choose_device_view.h"
#include "assistant/screens/connection_type_view.h"
#include "assistant/screens/firm_update_view.h"
#include "assistant/screens/log_agreement_view.h"
#include "assistant/screens/mobile_setup_view.h"
#include "assistant/screens/model_list_view.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/setup_complete_view.h"
#include "assistant/screens/zeb_log_setting_view.h"

namespace vt {
namespace {

// Returns the base pointer for each class, so that the makers share one signature and fit in one
// table.
template <typename T>
std::unique_ptr<Screen> make() {
  return std::make_unique<T>();
}

const std::map<std::string, std::function<std::unique_ptr<Screen>()>>& screenClasses() {
  // Built on the first call and kept from then on, so iterators from separate calls to
  // screenClasses() belong to the same map.
  static const std::map<std::string, std::function<std::unique_ptr<Screen>()>> classes{
      {kModelListView, make<ModelListView>},       {kConnectionTypeView, make<ConnectionTypeView>},
      {kChooseDeviceView, make<ChooseDeviceView>}, {kLogAgreementView, make<LogAgreementView>},
      {kAppStoreView, make<AppStoreView>},         {kZEBLogSettingView, make<ZEBLogSettingView>},
      {kFirmUpdateView, make<FirmUpdateView>},     {kSetupCompleteView, make<SetupCompleteView>},
      {kMobileSetupView, make<MobileSetupView>},
  };
  return classes;
}

}  // namespace

std::unique_ptr<Screen> loadScreen(const std::string& name) {
  auto it = screenClasses().find(name);
  if (it == screenClasses().end()) return nullptr;
  std::unique_ptr<Screen> screen = it->second();
  // The unique_ptr destroys the screen that found no layout.
  if (!screen->loadLayout()) return nullptr;
  return screen;
}

}  // namespace vt
