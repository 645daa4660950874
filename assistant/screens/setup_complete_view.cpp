/*
 * Drives the completion screen. Texts, images and button connections are set once in awakeFromNib;
 * the registration address, the print queue sentence and the choice between two arrangements of
 * controls come later through setters. Setters that touch controls need a loaded layout, as
 * outlet() finds nothing before that. Both registration buttons open the address kept by setURL,
 * while the mobile button only posts a notification.
 */
#include "assistant/screens/setup_complete_view.h"

#include "assistant/logging/log_controller.h"
#include "assistant/logging/registration_address.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_image.h"
#include "assistant/screens/screen_names.h"
#include "foundation/notification_center.h"
#include "foundation/placeholders.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"
#include "platform/system.h"

namespace vt {
namespace {

// Success names the queue and a stopped scheduler gets its own advice; the remaining statuses
// share the general failure sentence.
std::string printQueueSentence(const platform::PrintQueueSetupResult& result) {
  if (result.ok()) {
    // The queue's name takes the place of "%@", so a translation may put it anywhere but must
    // contain it.
    return fillPlaceholders(
        gui::localizedString(
            "INST_TXT_PRINTQUEUE_READY",
            "Your machine is ready to print: choose the printer “%@” when you print."),
        {result.queueName});
  }
  if (result.status == platform::PrintQueueStatus::SchedulerDown) {
    return gui::localizedString("INST_TXT_PRINTQUEUE_NOSCHEDULER",
                                "The printing service of this computer is not running: start it, "
                                "then add the machine in the printer settings of your system.");
  }
  return gui::localizedString("INST_TXT_PRINTQUEUE_FAILED",
                              "The machine could not be added to your printers: add it in the "
                              "printer settings of your system.");
}

}  // namespace

SetupCompleteView::SetupCompleteView() : Screen(kSetupCompleteView) {}

void SetupCompleteView::awakeFromNib() {
  // Each row gives a control's object name, the key of its text and the text shown when the string
  // table lacks that key.
  const struct {
    const char* outlet;
    const char* key;
    const char* fallback;
  } texts[] = {
      {"setupCompleteTitle", "INST_TXT_SETUPCOMPLETE", "Setup Complete"},
      {"setupCompleteTextField", "INST_TXT_SETUPCOMPLETE_DESC", "Driver installation is finished!"},
      {"mobileAppText", "INST_MOBILEAPP_DOWNLOAD_TITLE", "Mobile DeviceSetup"},
      {"onlyOnlineRegistration", "BS_BTN_ONLINEREGIST", "Online Registration"},
      {"onlineRegistration", "BS_BTN_ONLINEREGIST", "DOnline Registration"},
  };
  for (const auto& t : texts) {
    if (auto* label = outlet<QLabel>(t.outlet)) label->setText(gui::localizedQString(t.key, t.fallback));
  }
  // Stays hidden until setPrintQueue brings a result.
  if (auto* label = outlet<QLabel>("printQueueText")) label->hide();
  if (auto* button = outlet<QPushButton>("mobileAppButton")) {
    // When the image is missing the button keeps the form's look and is still connected below.
    setButtonImage(*button, "download_mobileapp");
    QObject::connect(button, &QPushButton::clicked, this, [this] { mobileAppBtnAction(); });
  }
  if (auto* button = outlet<QPushButton>("onlyOnlineRegistrationButton")) {
    setButtonImage(*button, "online_registration");
    QObject::connect(button, &QPushButton::clicked, this, [this] { onlyRegistrationBtnAction(); });
  }
  if (auto* button = outlet<QPushButton>("onlineRegistrationButton")) {
    setButtonImage(*button, "online_registration");
    QObject::connect(button, &QPushButton::clicked, this,
                     [this] { onlineRegistrationBtnAction(); });
  }
}

void SetupCompleteView::setURL(std::optional<std::string> url) {
  // A refused address also clears an earlier one, so an old page cannot be opened by mistake.
  registrationURL_ = url ? urlFromText(*url) : std::nullopt;
}

// The layout holds the registration offer twice, once beside the mobile offer and once alone. With
// hidden true the lone pair shows and the other four controls vanish; false does the reverse.
// Nothing calls this during loading, so until the first call the form decides what is visible.
void SetupCompleteView::hiddleMobileAppSetup(bool hidden) {
  mobileAppSetupHidden_ = hidden;
  for (const char* name :
       {"mobileAppText", "mobileAppButton", "onlineRegistration", "onlineRegistrationButton"}) {
    // Asking for QWidget finds labels and buttons alike.
    if (auto* control = outlet<QWidget>(name)) control->setHidden(hidden);
  }
  for (const char* name : {"onlyOnlineRegistration", "onlyOnlineRegistrationButton"}) {
    if (auto* control = outlet<QWidget>(name)) control->setHidden(!hidden);
  }
}

void SetupCompleteView::setPrintQueue(
    const std::optional<platform::PrintQueueSetupResult>& result) {
  // Before the layout is loaded there is no label and the result is dropped, not kept for later.
  auto* label = outlet<QLabel>("printQueueText");
  if (!label) return;
  label->setText(result ? QString::fromStdString(printQueueSentence(*result)) : QString());
  label->setHidden(!result);
}

void SetupCompleteView::openRegistration() {
  // Without an address a click does nothing.
  if (registrationURL_) platform::system().openURL(*registrationURL_);
}

void SetupCompleteView::showMobileAppDialog() {
  NotificationCenter::defaultCenter().post(kNotificationMobileSetupViewDisplay);
}

void SetupCompleteView::sendLog() {
  VTLogController& logger = VTLogController::sharedController();
  // The event is handed over before the upload is forced, so that it can go out with it.
  logger.sendOmbraEventWithDictionary(
      Dict{{"Installer.kOMFirmUpdateButton.kOMSetupComplete", "Yes"}});
  logger.forceUploadOmbra();
}

}  // namespace vt
