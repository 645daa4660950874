/*
 * Shows one of two application offers, picked by the catalogue's model type when the widgets are
 * set up, and opens a web page from its button. The address arrives separately through setURL, so
 * the texts do not depend on it. A press enables Next, opens the address if there is one, and then
 * records and uploads the event.
 */
#include "assistant/screens/app_store_view.h"

#include <QLabel>
#include <QPushButton>

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/logging/log_controller.h"
#include "assistant/logging/registration_address.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_names.h"
#include "foundation/notification_center.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"
#include "platform/system.h"

namespace vt {

AppStoreView::AppStoreView() : Screen(kAppStoreView) {}

void AppStoreView::awakeFromNib() {
  // Only the label-printer value is compared, so an empty or unknown model type gets the Pixora
  // offer.
  bool labelPrinter = VTLMOSXCD::initWithCDInfo().text(kCatalogModelType) == kModelTypeLabelPrinter;
  if (labelPrinter) {
    appStoreTitleValue_ = gui::localizedString("BS_BTN_LXE", "Labrix Editor");
    appStoreTextFieldValue_ =
        gui::localizedString("LXE_DESC1_TEXT",
                             "This application lets you create, edit and print labels. Its web "
                             "page, which opens in your browser, tells you how to download and "
                             "install it. An Internet connection is required.");
  } else {
    appStoreTitleValue_ = gui::localizedString("BS_BTN_PXA", "Pixora");
    appStoreTextFieldValue_ =
        gui::localizedString("PIXORA_DESC1_TEXT",
                             "This application gives you access to printing, scanning and "
                             "workflow functions. Its web page, which opens in your browser, tells "
                             "you how to download and install it. An Internet connection is "
                             "required.");
  }
  // The texts are already in the members here, so the accessors return them even when the layout
  // lacks a label.
  if (auto* title = outlet<QLabel>("appStoreTitle"))
    title->setText(QString::fromStdString(appStoreTitleValue_));
  if (auto* description = outlet<QLabel>("appStoreDescriptionTextField")) {
    description->setText(QString::fromStdString(appStoreTextFieldValue_));
  }
  if (auto* button = outlet<QPushButton>("appStoreButton")) {
    button->setText(
        gui::localizedQString("PIXORA_BTN", "Open the Web Page"));
    QObject::connect(button, &QPushButton::clicked, this, [this] { appStoreButtonAction(); });
  }
}

void AppStoreView::setURL(std::optional<std::string> url) {
  // A text that does not parse replaces an earlier valid address with none; the old one is not
  // kept.
  downloadURL_ = url ? urlFromText(*url) : std::nullopt;
}

void AppStoreView::appStoreButtonAction() {
  // Posted without looking at the address, so the user can go on even when there is nothing to
  // open.
  NotificationCenter::defaultCenter().post(kNotificationNextButtonEnable);
  launchDownload();
  sendLog();
}

void AppStoreView::launchDownload() {
  if (downloadURL_) platform::system().openURL(*downloadURL_);
}

void AppStoreView::sendLog() {
  VTLogController& logger = VTLogController::sharedController();
  logger.sendOmbraEventWithDictionary(Dict{{"Installer.LumoraMac.AppStore", "Yes"}});
  // Comes after the event is handed over, so that this upload can include it.
  logger.forceUploadOmbra();
}

}  // namespace vt
