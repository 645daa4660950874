/*
 * Finds the function that builds a screen's form by the screen's name, wrapping the differing uic
 * classes in one function pointer type.
 */
#include "assistant/screens/screen_layouts.h"

#include <map>

#include "ui_AppStoreView.h"
#include "ui_ChooseDeviceView.h"
#include "ui_ConnectionTypeView.h"
#include "ui_FirmUpdateView.h"
#include "ui_LogAgreementView.h"
#include "ui_MobileSetupView.h"
#include "ui_ModelListView.h"
#include "ui_SetupCompleteView.h"
#include "ui_ZEBLogSettingView.h"

namespace vt {
namespace {

template <typename Form>
void setUp(QWidget* form) {
  // The Ui object is a temporary and dies here; the controls live on as children of form and are
  // later found by object name.
  Form().setupUi(form);
}

}  // namespace

// The keys must match the values in screen_names.h letter for letter, or the screen will not load.
LayoutSetup screenLayout(const std::string& name) {
  static const std::map<std::string, LayoutSetup> layouts{
      {"AppStoreView", setUp<Ui::AppStoreView>},
      {"ChooseDeviceView", setUp<Ui::ChooseDeviceView>},
      {"ConnectionTypeView", setUp<Ui::ConnectionTypeView>},
      {"FirmUpdateView", setUp<Ui::FirmUpdateView>},
      {"LogAgreementView", setUp<Ui::LogAgreementView>},
      {"MobileSetupView", setUp<Ui::MobileSetupView>},
      {"ModelListView", setUp<Ui::ModelListView>},
      {"SetupCompleteView", setUp<Ui::SetupCompleteView>},
      {"ZEBLogSettingView", setUp<Ui::ZEBLogSettingView>},
  };
  auto it = layouts.find(name);
  return it == layouts.end() ? nullptr : it->second;
}

}  // namespace vt
