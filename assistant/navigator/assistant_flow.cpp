/*
 * Decides each step of the wizard from the catalog, the URL settings and the choices kept so far.
 * The leave methods turn the screen just left into a FlowStep, and the caller carries that step
 * out and comes back with the next answer. Chosen model, device and the wizard flag live in the
 * object, while the connection type is read and set through currentConnectionType() and
 * setCurrentConnectionType(), outside it. Later answers build on earlier ones: the App Store step
 * depends on the device kept by leaveChooseDevice, and the search's end on the type in force.
 */
#include "assistant/navigator/assistant_flow.h"

#include "assistant/catalog/url_settings.h"
#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/catalog/vt_lmosx_model.h"
#include "assistant/logging/registration_address.h"
#include "assistant/navigator/interface_code.h"
#include "assistant/screens/screen_names.h"
#include "devices/device/device_keys.h"
#include "foundation/ascii.h"
#include "foundation/placeholders.h"

namespace vt {
namespace {

std::vector<std::string> containedModels(const Dict& catalog) {
  return catalog.texts(kCatalogContainedModels);
}

// Fields other than the kind keep their defaults, so the installer, thank-you page and device-log
// flags stay off until a caller sets them.
FlowStep stepOf(FlowStep::Kind kind) {
  FlowStep step;
  step.kind = kind;
  return step;
}

}  // namespace

AssistantFlow::AssistantFlow(Dict catalog, Dict urlSettings, Texts texts)
    : catalog_(std::move(catalog)), urlSettings_(std::move(urlSettings)), texts_(std::move(texts)) {}

std::string AssistantFlow::text(std::string_view key, std::string_view fallback) const {
  return texts_(key, fallback);
}

bool AssistantFlow::isLabelPrinter() const {
  return catalog_.text(kCatalogModelType) == kModelTypeLabelPrinter;
}

FlowStep AssistantFlow::showScreen(const std::string& screen, int interfaceCode) const {
  FlowStep step = stepOf(FlowStep::Kind::ShowScreen);
  step.screen = screen;
  step.interfaceCode = interfaceCode;
  return step;
}

FlowStep AssistantFlow::completion() const {
  return showScreen(kSetupCompleteView);
}

std::vector<std::string> AssistantFlow::searchModels() const {
  return choosedModel_ ? std::vector<std::string>{*choosedModel_} : containedModels(catalog_);
}

// The match is exact, unlike the case-blind one in deviceLogSupported. A missing brand or one that
// is not text means no agreement.
bool AssistantFlow::startsWithAgreement(const std::string& vendorName) const {
  const Value* brand = urlSettings_.find(kURLSettingBrandCompany);
  return brand && brand->asText() && *brand->asText() == vendorName;
}

bool AssistantFlow::agreementNeedsCheckBox() const {
  return catalog_.text(kCatalogModelType) != kModelTypeScanner;
}

FlowStep AssistantFlow::firstScreen() {
  std::vector<std::string> models = containedModels(catalog_);
  // Set before the code is looked at, so a lone model stays chosen even when code 0 leads to the
  // model list.
  if (models.size() == 1) choosedModel_ = models.front();
  int code = checkIF(models);
  if (code == 0) return showScreen(kModelListView);
  if (code == kInterfaceCodeUSBOnly) return showScreen(kChooseDeviceView);
  return showScreen(kConnectionTypeView, code);
}

FlowStep AssistantFlow::leaveModelList(const std::optional<std::string>& model) {
  // Leaving without a model clears an earlier choice, and searchModels then widens to all the
  // medium's models again.
  choosedModel_ = model;
  Dict info = VTLMOSXModel::initWithName(model.value_or(""));
  // No network interface at all means USB. The type must be set here because the screen that would
  // ask for it is skipped, and the search would otherwise run with the previous type.
  if (!info.boolean(kModelSupportWiFi) && !info.boolean(kModelSupportBluetooth) &&
      !info.boolean(kModelSupportEthernet) && !info.boolean(kModelSupportWiFiOption)) {
    setCurrentConnectionType(VTConnectionTypeUSB);
    return showScreen(kChooseDeviceView);
  }
  // This code comes from the chosen model alone, not from what all the medium's models share.
  return showScreen(kConnectionTypeView, interfaceCodeOfModel(info));
}

FlowStep AssistantFlow::leaveConnectionType(VTConnectionType type) {
  setCurrentConnectionType(type);
  if (type == VTConnectionTypeBluetooth) {
    return stepOf(FlowStep::Kind::RunInstaller);
  }
  return showScreen(kChooseDeviceView);
}

FlowStep AssistantFlow::leaveChooseDevice(const std::optional<Dict>& device) {
  // A missing record leaves the device chosen earlier in place.
  if (device) device_ = device;
  return showScreen(kAppStoreView);
}

FlowStep AssistantFlow::leaveAppStore() const {
  // A label printer goes straight to completion even with a device. Either way the installer flag
  // is set below.
  FlowStep step = device_ && !isLabelPrinter() ? stepOf(FlowStep::Kind::DeviceLogCheck)
                                               : completion();
  step.runInstaller = true;
  return step;
}

std::optional<Dict> AssistantFlow::printQueueModel() const {
  if (!device_) return std::nullopt;
  Dict model = VTLMOSXModel::initWithName(device_->text(kVTDeviceModelName));
  // The record's model name may be unknown to the medium. With "PX-1 (Office)" in the record and
  // "Vantrel PX-1" chosen, the chosen model's PPD is used.
  if (model.text(kModelPPDPath).empty() && choosedModel_) {
    Dict chosen = VTLMOSXModel::initWithName(*choosedModel_);
    if (!chosen.text(kModelPPDPath).empty()) return chosen;
  }
  // When neither model names a PPD the result still holds a value, so callers must look at its PPD
  // path too.
  return model;
}

bool AssistantFlow::deviceLogSupported() const {
  if (!device_) return false;
  return asciiLowercase(device_->text(kVTDeviceUSBMFG)) ==
             asciiLowercase(urlSettings_.text(kURLSettingBrandCompany)) &&
         device_->boolean(kVTDeviceIsNetwork);
}

FlowStep AssistantFlow::appStoreDeviceLog(int deviceLogState) const {
  // The maker is not checked here; deviceLogSupported does that. State 0 is off, while 1 (on) and
  // -1 (unreadable) both go on to the firmware wait.
  if (device_ && !device_->boolean(kVTDeviceIsUSB) && deviceLogState == 0) {
    FlowStep step = showScreen(kZEBLogSettingView);
    step.switchDeviceLogOn = true;
    return step;
  }
  return stepOf(FlowStep::Kind::AwaitFirmware);
}

bool AssistantFlow::switchHistoryOn(int history, bool connectionError, int deviceLogState) {
  return !connectionError && history == 0 && deviceLogState == 1;
}

FlowStep AssistantFlow::leaveDeviceLogSetting() const {
  return stepOf(FlowStep::Kind::AwaitFirmware);
}

FlowStep AssistantFlow::afterFirmwareAnswer(const std::optional<std::string>& url) const {
  if (catalog_.boolean(kCatalogSupportFirmUpdateTool) && url && !url->empty())
    return showScreen(kFirmUpdateView);
  return completion();
}

FlowStep AssistantFlow::leaveFirmUpdate() const {
  return completion();
}

FlowStep AssistantFlow::leaveSetupComplete() const {
  FlowStep step;
  // The kind is already Close by default, so the program ends after the page opens.
  step.openThankYouPage = true;
  return step;
}

// Only screens left without a choice are routed here. The model list, connection type and device
// screens need their own methods, as their names fall through to the default step, Close.
FlowStep AssistantFlow::leave(const std::string& screen) const {
  if (screen == kAppStoreView) return leaveAppStore();
  if (screen == kZEBLogSettingView) return leaveDeviceLogSetting();
  if (screen == kFirmUpdateView) return leaveFirmUpdate();
  if (screen == kSetupCompleteView) return leaveSetupComplete();
  return FlowStep{};
}

int AssistantFlow::searchCycleSeconds(bool searchAgain) const {
  if (searchAgain) return 2;
  // With at most 10 cycles, a first wireless LAN search lasts about 10 seconds and the others
  // about 20.
  return currentConnectionType() == VTConnectionTypeWirelessLAN ? 1 : 2;
}

SearchEnd AssistantFlow::searchEnded(int listed) {
  SearchEnd end;
  VTConnectionType type = currentConnectionType();
  // Must be worked out before the flag changes below: the first empty wireless LAN search leaves
  // the window where it is, the second brings it forward.
  end.moveToFront = isSkyloom_ || type != VTConnectionTypeWirelessLAN;
  if (listed == 0) {
    if (isWirelessKind(type) && !isSkyloom_) {
      // Nothing resets this flag, so the wizard starts by itself at most once per flow and later
      // empty searches show the alert.
      isSkyloom_ = true;
      end.launchWizard = true;
    } else {
      end.showNotFound = true;
    }
  }
  return end;
}

WizardExit AssistantFlow::wizardExited(int status) const {
  if (status == 1) return WizardExit::StayOnScreen;
  if (status == 2) return WizardExit::EndProgram;
  // Any other status, 0 and -1 included, searches again.
  return WizardExit::SearchAgain;
}

gui::Alert AssistantFlow::listAlert() const {
  bool usb = currentConnectionType() == VTConnectionTypeUSB;
  std::string body;
  if (!usb) {
    body = text("INST_TXT_ALERT_WIFI_DEVICENOTFOUND", "No device could be found over the network");
  } else {
    body =
        text("INST_TXT_ALERT_DEVICENOTFOUND_DESC1", "No device could be found over the network") +
        "\n" + text("INST_TXT_ALERT_DEVICENOTFOUND_DESC2", "Click \"WEB\" to check the details.") +
        "\n\n";
  }
  gui::Alert alert;
  alert.style = gui::Alert::Style::Informational;
  alert.message = text("INST_TXT_ALERT_DEVICENOTFOUND", "Device not found");
  alert.buttons.push_back(text("BTN_OK", "OK"));
  // WEB needs a series code, which faqURL puts into the page's address, and a connection other
  // than USB.
  if (!catalog_.text(kCatalogHWKSeriesCode).empty() && !usb) {
    body += "\n" + text("INST_TXT_ALERT_DEVICENOTFOUND_DESC3", "Click \"WEB\" to check the details.");
    alert.buttons.push_back(text("BTN_WEB", "WEB"));
    // Escape and the close button dismiss the alert, as OK does; only WEB opens the page.
    alert.cancelButton = 0;
  }
  // The USB text already ends in a blank line. The network text gets its own here, after the
  // optional WEB line.
  if (!usb) body += "\n\n";
  alert.informativeText =
      body + text("INST_TXT_ALERT_CONFIRM_DEVICENOTFOUND_WIFI", "Push the gear button");
  return alert;
}

std::optional<std::string> AssistantFlow::faqURL(const std::string& language,
                                                 const std::string& country) const {
  const Value* format = urlSettings_.find(kURLSettingFAQ);
  if (!format || !format->asText()) return std::nullopt;
  // Filled in order: "px", "en" and "US" turn "/%@/faq?lang=%@&country=%@" into
  // "/px/faq?lang=en&country=us".
  std::string url = fillPlaceholders(
      *format->asText(), {catalog_.text(kCatalogHWKSeriesCode), language, asciiLowercase(country)});
  return urlFromText(url);
}

std::optional<std::string> AssistantFlow::appStoreURL() const {
  const Value* url = catalog_.find(isLabelPrinter() ? kCatalogLabrixEditorURL : kCatalogPixOraURL);
  return url && url->asText() ? std::optional<std::string>(*url->asText()) : std::nullopt;
}

// Uses the same label-printer test as appStoreURL, so the address and the identifier name the same
// application; the address comes from the catalog, this from the URL settings.
std::string AssistantFlow::appStoreBundleID() const {
  return urlSettings_.text(isLabelPrinter() ? kURLSettingLabrixEditorBundleID
                                            : kURLSettingPixoraBundleID);
}

bool AssistantFlow::completionHidesMobileSetup() const {
  return catalog_.integer(kCatalogInterfaceType) == 1 || isLabelPrinter();
}

bool AssistantFlow::deviceLogMenuShown() const {
  return !isLabelPrinter();
}

bool AssistantFlow::deviceLogMenuEnabled(int deviceLogState) const {
  // States 0 and 1 both enable the item; only -1, unreadable, greys it out.
  return deviceLogMenuShown() && deviceLogSupported() && deviceLogState != -1;
}

}  // namespace vt
