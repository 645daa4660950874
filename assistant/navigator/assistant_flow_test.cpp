// The wizard's decisions without a window: a medium in a test folder gives the catalog and the
// models; what each screen leads to is read from the steps.

#include "assistant/navigator/assistant_flow.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "assistant/catalog/testing/test_medium.h"
#include "assistant/catalog/url_settings.h"
#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/catalog/vt_lmosx_model.h"
#include "assistant/screens/screen_names.h"
#include "assistant/screens/testing/screen_resources.h"
#include "devices/device/device_keys.h"
#include "foundation/plist.h"
#include "gui/texts.h"
#include "platform/fake/fake_system.h"

namespace vt {
namespace {

// Arguments are positional and the last two default to false, so interfaces(true, true, false,
// true) is USB, wired LAN and Bluetooth without wireless LAN.
Dict interfaces(bool usb, bool wired, bool wireless, bool bluetooth = false, bool option = false) {
  return Dict{{"USB", usb},
              {"WiredLAN", wired},
              {"WirelessLAN", wireless},
              {"Bluetooth", bluetooth},
              {"OptionWirelessLAN", option}};
}

// Ignores the key, so the flow speaks its built-in English texts and needs no string table.
std::string fallbackText(std::string_view, std::string_view fallback) {
  return std::string(fallback);
}

// Expected steps are compared field by field, so a flag the flow sets without being asked fails
// the test as surely as a wrong screen.
FlowStep screen(const std::string& name, int interfaceCode = 0) {
  FlowStep step;
  step.kind = FlowStep::Kind::ShowScreen;
  step.screen = name;
  step.interfaceCode = interfaceCode;
  return step;
}

// For steps that name no screen; the screen stays empty and the interface code 0.
FlowStep kind(FlowStep::Kind k) {
  FlowStep step;
  step.kind = k;
  return step;
}

// The three placeholders take the series code, the language and the country, in that order.
const Dict kURLSettings{{kURLSettingBrandCompany, "Vantrel"},
                        {kURLSettingFAQ, "https://support.vantrel.example/%@/faq?lang=%@&country=%@"}};

// Has no USB entry, and appStoreDeviceLog therefore treats the machine as not connected by USB.
Dict networkMachine(const std::string& maker) {
  return Dict{{kVTDeviceUSBMFG, maker}, {kVTDeviceIsNetwork, true},
              {kVTDeviceDeviceURI, "dnssd://office/"}};
}

// Points the fake system at a test medium, so that the catalog and model lookups read what each
// test has written there.
class AssistantFlowTest : public testing::Test {
 protected:
  void SetUp() override {
    system.root = medium.root();
    // The connection type lives outside the flow and would carry over from one test to the next,
    // so it is put back to USB before and after each.
    setCurrentConnectionType(VTConnectionTypeUSB);
  }
  void TearDown() override { setCurrentConnectionType(VTConnectionTypeUSB); }

  // The medium's models (name -> interfaces) and catalog entries.
  AssistantFlow flowFor(const Dict& models, const Dict& cdExtra = {}, Dict urlSettings = kURLSettings) {
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
    // stand in a function that returns one.
    EXPECT_TRUE(medium.writeModels(models, cdExtra));
    // The catalog is read after the models are written. The flow holds its own copy, so a later
    // call for another flow does not change it.
    return AssistantFlow(VTLMOSXCD::initWithCDInfo(), std::move(urlSettings), fallbackText);
  }

  TestMedium medium;
  platform::FakeSystem system;
};

// Each row gives the medium's models, the screen they lead to and whether a model counts as chosen
// without the user picking one.
TEST_F(AssistantFlowTest, TheMediumsInterfaceCodeDecidesTheFirstScreen) {
  struct Case {
    const char* what;
    Dict models;
    FlowStep first;
    std::optional<std::string> chosen;
  };
  // Wired with wireless LAN gives code 3 and the connection-type screen. Code 0 has two causes
  // here: an option board on a single model, which still counts as chosen, and two models that
  // differ.
  const Case cases[] = {
      {"one USB-only model searches over USB", Dict{{"Vantrel PX-1", interfaces(true, false, false)}},
       screen(kChooseDeviceView), "Vantrel PX-1"},
      {"one model with wired and wireless LAN", Dict{{"Vantrel PX-2", interfaces(true, true, true)}},
       screen(kConnectionTypeView, 3), "Vantrel PX-2"},
      {"wireless LAN with the option board is code 0",
       Dict{{"Vantrel PX-3", interfaces(true, true, true, false, true)}}, screen(kModelListView),
       "Vantrel PX-3"},
      {"models with different interfaces",
       Dict{{"Vantrel PX-1", interfaces(true, false, false)},
            {"Vantrel PX-2", interfaces(true, true, true)}},
       screen(kModelListView), std::nullopt},
  };
  for (const Case& c : cases) {
    AssistantFlow flow = flowFor(c.models);
    EXPECT_EQ(flow.firstScreen(), c.first) << c.what;
    EXPECT_EQ(flow.choosedModel(), c.chosen) << c.what;
    // The only row without a chosen model holds two models, hence the 2; a chosen model narrows
    // the search to itself.
    EXPECT_EQ(flow.searchModels().size(), c.chosen ? 1u : 2u) << c.what;
  }
}

// Takes one flow through the model list, the connection type and the device screen, checking both
// the step returned and the state each leaves behind.
TEST_F(AssistantFlowTest, TheChoiceScreensLeadToTheSearchOrTheInstaller) {
  // The two models have different interfaces, so no shared code exists and the model list must
  // come first.
  AssistantFlow flow = flowFor(Dict{{"Vantrel PX-1", interfaces(true, false, false)},
                                    {"Vantrel PX-5", interfaces(true, true, false, true)}});
  EXPECT_EQ(flow.firstScreen(), screen(kModelListView));

  // A USB-only model goes straight to a USB search for that model.
  setCurrentConnectionType(VTConnectionTypeWiredLAN);
  EXPECT_EQ(flow.leaveModelList("Vantrel PX-1"), screen(kChooseDeviceView));
  // The type was wired LAN just before the call, so reading USB here shows that leaving the list
  // has set it.
  EXPECT_EQ(currentConnectionType(), VTConnectionTypeUSB);
  // The list held two models; the choice leaves one to look for.
  EXPECT_EQ(flow.searchModels(), std::vector<std::string>{"Vantrel PX-1"});

  // A model with networks offers its interfaces; Bluetooth runs the installer at once.
  EXPECT_EQ(flow.leaveModelList("Vantrel PX-5"), screen(kConnectionTypeView, 5));
  EXPECT_EQ(flow.leaveConnectionType(VTConnectionTypeBluetooth),
            kind(FlowStep::Kind::RunInstaller));
  // The type is recorded even though Bluetooth leads to no device search.
  EXPECT_EQ(currentConnectionType(), VTConnectionTypeBluetooth);
  // The connection screen stays up after the installer, so the user can leave it again with
  // another type, which replaces Bluetooth.
  EXPECT_EQ(flow.leaveConnectionType(VTConnectionTypeWiredLAN), screen(kChooseDeviceView));
  EXPECT_EQ(currentConnectionType(), VTConnectionTypeWiredLAN);

  // The device screen left without a row keeps no device; with one, it is the chosen device.
  EXPECT_EQ(flow.leaveChooseDevice(std::nullopt), screen(kAppStoreView));
  EXPECT_FALSE(flow.device());
  EXPECT_EQ(flow.leaveChooseDevice(networkMachine("Vantrel")), screen(kAppStoreView));
  // The whole record is kept, not just its name, since later steps read the maker, the network
  // flag and the model from it.
  EXPECT_EQ(flow.device(), networkMachine("Vantrel"));
}

// Follows the road from the App Store screen to the end of the program, with the device-log state
// and the firmware answer given by hand instead of by a machine or server.
TEST_F(AssistantFlowTest, TheAppStoreStepInstallsThenTheDeviceLogAndFirmwareDecide) {
  FlowStep complete = screen(kSetupCompleteView);
  FlowStep installThenComplete = complete;
  // The installer flag is the only difference from the plain completion step, which the later
  // firmware checks expect without it.
  installThenComplete.runInstaller = true;
  FlowStep installThenCheck = kind(FlowStep::Kind::DeviceLogCheck);
  installThenCheck.runInstaller = true;

  // Without a device, or for a label printer, the completion screen follows the installer.
  AssistantFlow none = flowFor(Dict{{"Vantrel PX-1", interfaces(true, true, false)}});
  EXPECT_EQ(none.leaveAppStore(), installThenComplete);
  // Built straight from a catalog, since what makes it a label printer is the model type alone.
  AssistantFlow label(Dict{{kCatalogModelType, kModelTypeLabelPrinter}}, kURLSettings, fallbackText);
  label.leaveChooseDevice(networkMachine("Vantrel"));
  // Without this the next check could fail for the wrong reason: any other type with a device
  // leads to the device-log check.
  ASSERT_TRUE(label.isLabelPrinter());
  EXPECT_EQ(label.leaveAppStore(), installThenComplete);

  // readsState is what deviceLogSupported must answer, while state goes to appStoreDeviceLog
  // directly. The two are checked apart, as the flow does not link them.
  struct Case {
    const char* what;
    Dict device;
    int state;
    bool readsState;
    FlowStep next;
  };
  FlowStep deviceLogScreen = screen(kZEBLogSettingView);
  deviceLogScreen.switchDeviceLogOn = true;
  // The maker matches but there is no network entry, so the service state is not to be read.
  Dict usbMachine{{kVTDeviceUSBMFG, "Vantrel"}, {kVTDeviceIsUSB, true}};
  // The row for another maker shows the split: its state is not to be read, yet a state of 0
  // handed in still gives the settings screen, because appStoreDeviceLog looks only at the
  // connection and the state.
  const Case cases[] = {
      {"the maker's machine, service off", networkMachine("Vantrel"), 0, true, deviceLogScreen},
      {"the maker in other case", networkMachine("VANTREL"), 0, true, deviceLogScreen},
      {"service on", networkMachine("Vantrel"), 1, true, kind(FlowStep::Kind::AwaitFirmware)},
      {"unreadable", networkMachine("Vantrel"), -1, true, kind(FlowStep::Kind::AwaitFirmware)},
      {"another maker's machine", networkMachine("Acme"), 0, false, deviceLogScreen},
      {"a USB machine", usbMachine, 0, false, kind(FlowStep::Kind::AwaitFirmware)},
  };
  for (const Case& c : cases) {
    // A new flow for each row, so that no device is left over from the row before.
    AssistantFlow flow = flowFor(Dict{{"Vantrel PX-1", interfaces(true, true, false)}});
    flow.leaveChooseDevice(c.device);
    EXPECT_EQ(flow.leaveAppStore(), installThenCheck) << c.what;
    EXPECT_EQ(flow.deviceLogSupported(), c.readsState) << c.what;
    EXPECT_EQ(flow.appStoreDeviceLog(c.state), c.next) << c.what;
    // Leaving by screen name must give the same step as the direct call.
    EXPECT_EQ(flow.leave(kAppStoreView), installThenCheck) << c.what;
  }

  // One case where all three conditions hold, then each broken in turn: a connection error, a
  // history already on, a service that is off.
  EXPECT_TRUE(AssistantFlow::switchHistoryOn(0, false, 1));
  EXPECT_FALSE(AssistantFlow::switchHistoryOn(0, true, 1));
  EXPECT_FALSE(AssistantFlow::switchHistoryOn(1, false, 1));
  EXPECT_FALSE(AssistantFlow::switchHistoryOn(0, false, 0));

  // The firmware screen only for a medium with the tool and an offered address.
  AssistantFlow tool(Dict{{kCatalogSupportFirmUpdateTool, true}}, kURLSettings, fallbackText);
  EXPECT_EQ(tool.afterFirmwareAnswer("https://fw.example/tool"), screen(kFirmUpdateView));
  // The empty text and no answer end alike, at the completion screen.
  EXPECT_EQ(tool.afterFirmwareAnswer(""), complete);
  EXPECT_EQ(tool.afterFirmwareAnswer(std::nullopt), complete);
  // This medium's catalog has no firmware tool entry, so even an offered address leads to
  // completion.
  EXPECT_EQ(none.afterFirmwareAnswer("https://fw.example/tool"), complete);

  // The rest of the road: device log -> firmware wait, firmware -> completion, completion ->
  // the thank-you page and the end; a screen the flow does not know ends the program.
  EXPECT_EQ(tool.leave(kZEBLogSettingView), kind(FlowStep::Kind::AwaitFirmware));
  EXPECT_EQ(tool.leave(kFirmUpdateView), complete);
  FlowStep thankYou = kind(FlowStep::Kind::Close);
  thankYou.openThankYouPage = true;
  EXPECT_EQ(tool.leave(kSetupCompleteView), thankYou);
  // An unknown name gets the default step, whose kind is Close and whose flags are off.
  EXPECT_EQ(tool.leave("NoSuchView"), kind(FlowStep::Kind::Close));
}

// Checks which model information the print queue gets: that of the device's record, or the chosen
// model's when the record's has no PPD.
TEST_F(AssistantFlowTest, ThePrintQueueTakesTheChosenMachinesModelAndItsPPD) {
  // Both models get a PPD path of their own, so the path in the result tells which model was
  // taken.
  auto flowWithPPDs = [this] {
    AssistantFlow flow = flowFor(Dict{{"Vantrel PX-1", interfaces(true, false, false)},
                                      {"Vantrel PX-2", interfaces(true, true, false)}});
    // Written after the flow is built: printQueueModel looks the models up when called, not at
    // construction.
    EXPECT_TRUE(medium.writeModelInfo(Dict{
        {"Model", Dict{{"Vantrel PX-1", Dict{{"PPD", "/usr/share/ppd/vantrel/PX-1.ppd"}}},
                       {"Vantrel PX-2", Dict{{"PPD", "/usr/share/ppd/vantrel/PX-2.ppd"}}}}}}));
    return flow;
  };
  // No machine chosen: no queue.
  AssistantFlow none = flowWithPPDs();
  none.leaveChooseDevice(std::nullopt);
  EXPECT_FALSE(none.printQueueModel());
  struct Case {
    const char* what;
    std::optional<std::string> chosenModel;
    std::string recordModel;
    std::string ppd;
  };
  // In the first row both models have a PPD and the record wins. In the second the record's name
  // is unknown, so the chosen PX-1 is used. In the third nothing is chosen and the record's
  // information comes back with an empty path.
  const Case cases[] = {
      {"the record's model", "Vantrel PX-1", "Vantrel PX-2", "/usr/share/ppd/vantrel/PX-2.ppd"},
      {"a record's model the medium does not know", "Vantrel PX-1", "PX-1 (Office)",
       "/usr/share/ppd/vantrel/PX-1.ppd"},
      {"neither names a PPD", std::nullopt, "Other", ""},
  };
  for (const Case& c : cases) {
    AssistantFlow flow = flowWithPPDs();
    // Skipped in the last row; with two models on the medium and firstScreen not called, nothing
    // else sets a chosen model.
    if (c.chosenModel) flow.leaveModelList(c.chosenModel);
    flow.leaveChooseDevice(
        Dict{{kVTDeviceModelName, c.recordModel}, {kVTDeviceDeviceURI, "usb://Vantrel/X?serial=1"}});
    std::optional<Dict> model = flow.printQueueModel();
    // Fatal, because the next line dereferences the result. Even the row without a PPD must return
    // a value.
    ASSERT_TRUE(model) << c.what;
    EXPECT_EQ(model->text(kModelPPDPath), c.ppd) << c.what;
  }
}

// Ends two searches in a row with nothing listed, since the first empty wireless search changes
// what the second one does.
TEST_F(AssistantFlowTest, AnEmptyWirelessSearchStartsTheWizardOnceThenAlerts) {
  // Kept for the wireless option check after the loop; it needs a flow whose wizard has not
  // started yet.
  AssistantFlow flow = flowFor(Dict{{"Vantrel PX-2", interfaces(true, true, true)}});
  struct Case {
    VTConnectionType type;
    int cycle;
    SearchEnd first;
    SearchEnd second;
  };
  // The braces give moveToFront, launchWizard and showNotFound. For wireless LAN the first end
  // starts the wizard and leaves the window alone; with the flag then set, the second brings it
  // forward and shows the alert. The other two types alert both times.
  const Case cases[] = {
      {VTConnectionTypeUSB, 2, {true, false, true}, {true, false, true}},
      {VTConnectionTypeWiredLAN, 2, {true, false, true}, {true, false, true}},
      {VTConnectionTypeWirelessLAN, 1, {false, true, false}, {true, false, true}},
  };
  for (const Case& c : cases) {
    AssistantFlow f = flowFor(Dict{{"Vantrel PX-2", interfaces(true, true, true)}});
    setCurrentConnectionType(c.type);
    EXPECT_EQ(f.searchCycleSeconds(false), c.cycle) << c.type;
    // A repeated search takes 2 seconds for wireless LAN too, where the first took 1.
    EXPECT_EQ(f.searchCycleSeconds(true), 2) << c.type;
    EXPECT_EQ(f.searchEnded(0), c.first) << c.type;
    EXPECT_EQ(f.searchEnded(0), c.second) << c.type;
    // A found device needs neither wizard nor alert. Wireless LAN moves to the front here only
    // because the first empty search has set the flag.
    EXPECT_EQ(f.searchEnded(1), (SearchEnd{true, false, false})) << c.type;
  }
  // The wireless option board also starts the wizard, but the window is brought to the front.
  setCurrentConnectionType(VTConnectionTypeWirelessOption);
  // The window comes forward because the type is not wireless LAN itself, while the wizard starts
  // because the option still counts as a wireless kind.
  EXPECT_EQ(flow.searchEnded(0), (SearchEnd{true, true, false}));
  EXPECT_TRUE(flow.isSkyloom());

  EXPECT_EQ(flow.wizardExited(1), WizardExit::StayOnScreen);
  EXPECT_EQ(flow.wizardExited(2), WizardExit::EndProgram);
  EXPECT_EQ(flow.wizardExited(0), WizardExit::SearchAgain);
  // A negative status is treated like 0: anything but 1 and 2 searches again.
  EXPECT_EQ(flow.wizardExited(-1), WizardExit::SearchAgain);
}

// The device-not-found alert for each connection kind, with and without the medium's series
// code; text(key, fallback) gives what the string table in force shows for a key.
void expectNotFoundAlerts(
    const std::function<std::string(const char* key, const char* fallback)>& text,
    const std::function<AssistantFlow(const char* seriesCode)>& make) {
  // The expected message is put together here from its pieces, apart from listAlert, so a change
  // in the order, line breaks or keys there shows up as a difference.
  const std::string network =
      text("INST_TXT_ALERT_WIFI_DEVICENOTFOUND", "No device could be found over the network");
  const std::string usb =
      text("INST_TXT_ALERT_DEVICENOTFOUND_DESC1", "No device could be found over the network") +
      "\n" + text("INST_TXT_ALERT_DEVICENOTFOUND_DESC2", "Click \"WEB\" to check the details.") +
      "\n\n";
  const std::string web =
      "\n" + text("INST_TXT_ALERT_DEVICENOTFOUND_DESC3", "Click \"WEB\" to check the details.");
  // Used only for network types, after the WEB line if there is one; the USB text carries its own
  // blank line at its end.
  const std::string gap = "\n\n";
  const std::string confirm =
      text("INST_TXT_ALERT_CONFIRM_DEVICENOTFOUND_WIFI", "Push the gear button");
  const std::string ok = text("BTN_OK", "OK");
  struct Case {
    VTConnectionType type;
    const char* seriesCode;
    std::string informative;
    std::vector<std::string> buttons;
    std::optional<std::size_t> cancelButton;
  };
  // The second USB row shows that a series code alone adds no WEB button. Rows with two buttons
  // name button 0, OK, as the cancel button, and rows with one button name none.
  const Case cases[] = {
      {VTConnectionTypeUSB, "", usb + confirm, {ok}, std::nullopt},
      {VTConnectionTypeUSB, "px", usb + confirm, {ok}, std::nullopt},
      {VTConnectionTypeWiredLAN, "", network + gap + confirm, {ok}, std::nullopt},
      {VTConnectionTypeWiredLAN, "px", network + web + gap + confirm, {ok, text("BTN_WEB", "WEB")}, 0},
      {VTConnectionTypeWirelessOption, "px", network + web + gap + confirm,
       {ok, text("BTN_WEB", "WEB")}, 0},
  };
  for (const Case& c : cases) {
    AssistantFlow flow = make(c.seriesCode);
    // listAlert reads the type in force when it is called, so it must be set before the check.
    setCurrentConnectionType(c.type);
    // Compares the whole alert, including the order of the buttons, since the cancel button is an
    // index into them.
    EXPECT_EQ(flow.listAlert(),
              (gui::Alert{gui::Alert::Style::Informational,
                          text("INST_TXT_ALERT_DEVICENOTFOUND", "Device not found"), c.informative,
                          c.buttons, c.cancelButton}))
        << c.type << " " << c.seriesCode;
  }
}

// Expected texts come from the English table file itself and the actual ones through
// gui::localizedString, so both ways to the table must agree.
TEST_F(AssistantFlowTest, TheDeviceNotFoundAlertSpeaksTheShippedTexts) {
  ASSERT_TRUE(linkAssistantResources(medium.path("LumoraOSX")));
  Dict table = readPlistDict(medium.path("LumoraOSX/Resources/en.lproj/Localizable.plist"));
  expectNotFoundAlerts(
      [&](const char* key, const char*) {
        // Reports a missing key by its name; otherwise it would show up only as a difference
        // between two long messages.
        EXPECT_TRUE(table.contains(key)) << key;
        return table.text(key);
      },
      [&](const char* seriesCode) {
        AssistantFlow flow = flowFor(Dict{{"Vantrel PX-2", interfaces(true, true, true)}},
                                     Dict{{"HWKSeriesCode", seriesCode}});
        // flowFor always passes the fallback texts, so the flow is rebuilt with the same catalog
        // and settings but with the localized ones.
        return AssistantFlow(flow.catalog(), flow.urlSettings(),
                             [](std::string_view key, std::string_view fallback) {
                               return gui::localizedString(key, fallback);
                             });
      });
}

TEST_F(AssistantFlowTest, TheDeviceNotFoundAlertFallsBackWithoutAStringTable) {
  // The expected side uses the fallbacks written in expectNotFoundAlerts, so those built into
  // listAlert must match them word for word.
  expectNotFoundAlerts([](const char*, const char* fallback) { return std::string(fallback); },
                       [&](const char* seriesCode) {
                         return flowFor(Dict{{"Vantrel PX-2", interfaces(true, true, true)}},
                                        Dict{{"HWKSeriesCode", seriesCode}});
                       });
}

TEST_F(AssistantFlowTest, TheFAQAddressNamesTheSeriesAndTheLocale) {
  AssistantFlow flow(Dict{{kCatalogHWKSeriesCode, "px"}}, kURLSettings, fallbackText);
  // The country is given in capitals and must come out as "us"; the series code and the language
  // go in unchanged.
  EXPECT_EQ(flow.faqURL("en", "US"), "https://support.vantrel.example/px/faq?lang=en&country=us");
  AssistantFlow without(Dict{{kCatalogHWKSeriesCode, "px"}},
                        Dict{{kURLSettingBrandCompany, "Vantrel"}}, fallbackText);
  // Without an FAQ entry there is no format to fill, and the answer is none rather than an empty
  // address.
  EXPECT_EQ(without.faqURL("en", "US"), std::nullopt);
  // A text that is no URL opens nothing.
  for (const char* format : {"support page %@", "", "://faq/%@", "https://x.example/%@/a b"}) {
    // These formats are present as text, so they get past the check for a missing entry and are
    // turned down as URLs after filling. The last has a scheme and a host, but a space in its
    // path.
    AssistantFlow invalid(Dict{{kCatalogHWKSeriesCode, "px"}},
                          Dict{{kURLSettingFAQ, format}}, fallbackText);
    EXPECT_EQ(invalid.faqURL("en", "US"), std::nullopt) << format;
  }
}

// Covers the answers that depend on the catalog's model type and interface type, with no medium
// written and no step taken.
TEST_F(AssistantFlowTest, TheMediumDecidesTheAgreementStoreCompletionAndMenu) {
  struct Case {
    const char* modelType;
    int interfaceType;
    bool checkBox;
    std::optional<std::string> store;
    std::string bundleID;
    bool hidesMobile;
    bool menu;
  };
  const Dict urls{{kURLSettingBrandCompany, "Vantrel"},
                  {kURLSettingLabrixEditorBundleID, "com.vantrel.editor"},
                  {kURLSettingPixoraBundleID, "com.vantrel.pixora"}};
  // The first two rows differ only in the interface type, and 1 alone hides the mobile setup. The
  // scanner changes only the check box. The label printer changes the store address, bundle
  // identifier, mobile setup and menu, and hides the mobile setup even with interface type 0.
  const Case cases[] = {
      {"PRT", 0, true, "https://store.example/pixora", "com.vantrel.pixora", false, true},
      {"PRT", 1, true, "https://store.example/pixora", "com.vantrel.pixora", true, true},
      {kModelTypeScanner, 0, false, "https://store.example/pixora", "com.vantrel.pixora", false,
       true},
      {kModelTypeLabelPrinter, 0, true, "https://store.example/editor", "com.vantrel.editor", true,
       false},
  };
  for (const Case& c : cases) {
    // Both store addresses are in every catalog, so the right one has to be picked by model type
    // and not because it is the only one there.
    AssistantFlow flow(Dict{{kCatalogModelType, c.modelType},
                            {kCatalogInterfaceType, c.interfaceType},
                            {kCatalogPixOraURL, "https://store.example/pixora"},
                            {kCatalogLabrixEditorURL, "https://store.example/editor"}},
                       urls, fallbackText);
    EXPECT_EQ(flow.agreementNeedsCheckBox(), c.checkBox) << c.modelType;
    EXPECT_EQ(flow.appStoreURL(), c.store) << c.modelType;
    EXPECT_EQ(flow.appStoreBundleID(), c.bundleID) << c.modelType;
    EXPECT_EQ(flow.completionHidesMobileSetup(), c.hidesMobile) << c.modelType;
    EXPECT_EQ(flow.deviceLogMenuShown(), c.menu) << c.modelType;
    // Holds for every row: the agreement depends on the brand in the URL settings, not on the
    // model type.
    EXPECT_TRUE(flow.startsWithAgreement("Vantrel"));
    EXPECT_FALSE(flow.startsWithAgreement("Acme"));
  }
}

}  // namespace
}  // namespace vt
