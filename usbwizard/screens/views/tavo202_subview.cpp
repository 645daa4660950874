/*
 * Shows the computer's network name with two radio buttons and acts on the choice when Next is
 * pressed. Depending on the choice and the settings, Next either passes straight on or sends a
 * setting request, whose result comes back through showResultAtSubview while the send is still
 * running.
 */
#include "usbwizard/screens/views/tavo202_subview.h"

#include <QButtonGroup>
#include <QFormLayout>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/result_screens.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {

QWidget* TAVO202Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS51000020"));
  page.layout->addWidget(TAVOMakeLabel(window().text("WS51000030"), page.widget));
  auto* form = new QFormLayout;
  mNetworkName = TAVOAddValueRow(*form, window().text("WS51000040"), "networkName", page.widget);
  page.layout->addLayout(form);
  page.layout->addWidget(TAVOMakeLabel(window().text("WS51000050"), page.widget));
  mUseSettings = new QRadioButton(window().text("WS51000060"), page.widget);
  mUseSettings->setObjectName("useComputerSettings");
  mOtherNetwork = new QRadioButton(window().text("WS51000070"), page.widget);
  mOtherNetwork->setObjectName("chooseAnotherNetwork");
  auto* group = new QButtonGroup(page.widget);
  group->addButton(mUseSettings);
  group->addButton(mOtherNetwork);
  // An exclusive group can start with no button checked; this gives it a choice, and from then on
  // one of the two stays checked.
  mUseSettings->setChecked(true);
  page.layout->addWidget(mUseSettings);
  page.layout->addWidget(mOtherNetwork);
  page.layout->addStretch(1);
  return page.widget;
}

void TAVO202Subview::onShiftIn() {
  // Called for its effect: the widget pointers used below are null until the view is built.
  view();
  mNetworkName->setText(QString::fromStdString(window().settingInfo().userSettings.ssid));
  (useComputerSettings() ? mUseSettings : mOtherNetwork)->setFocus();
}

bool TAVO202Subview::readyToNextWindow() {
  // True without a request means there is nothing to write from here; otherwise send() decides
  // whether Next goes on.
  if (!TAVOComputerSettingsNext(window().settingInfo(), useComputerSettings())) return true;
  return mRequest.send();
}

void TAVO202Subview::onShiftOut() {
  TAVOComputerSettingsShiftOut(window().settingInfo(), useComputerSettings());
}

std::optional<std::string> TAVO202Subview::nextWinCode() {
  TAVOFlowFacts facts;
  facts.useComputerSettings = useComputerSettings();
  return nextFromTable(facts);
}

}  // namespace vt
