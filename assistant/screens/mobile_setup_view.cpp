/*
 * Fills the mobile-setup screen and turns its close button into a notification. The QR image and
 * texts are set once, when awakeFromNib runs after the layout has loaded. The window title waits
 * for the show event, because only then is the view sure to sit in the window that is to bear it.
 */
#include "assistant/screens/mobile_setup_view.h"

#include <QLabel>
#include <QPushButton>

#include "assistant/catalog/vt_lmosx_cd.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_image.h"
#include "assistant/screens/screen_names.h"
#include "foundation/notification_center.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"

namespace vt {

MobileSetupView::MobileSetupView() : Screen(kMobileSetupView) {}

std::string MobileSetupView::qrCodeImageName(const std::string& qrCodeType) {
  // Only the exact text "FB" picks the first image; an empty or unknown type falls to the second.
  return qrCodeType == "FB" ? "qrcode_setup_url_ec_fb" : "qrcode_setup_url_ec_prt";
}

void MobileSetupView::awakeFromNib() {
  if (auto* image = outlet<QPushButton>("qrCodeImage")) {
    setButtonImage(*image, qrCodeImageName(VTLMOSXCD::initWithCDInfo().text(kCatalogQRCodeType)));
  }
  if (auto* text = outlet<QLabel>("mobileText")) {
    text->setText(QString::fromStdString(
        gui::localizedString("INST_TXT_MOBILEAPP2_DOWNLOAD_DESC", "Mobile DeviceSetup")));
  }
  if (auto* close = outlet<QPushButton>("closeButton")) {
    close->setText(gui::localizedQString("BTN_CLOSE", "CLOSE"));
    QObject::connect(close, &QPushButton::clicked, this, [this] { closeBtnClick(); });
  }
}

void MobileSetupView::showEvent(QShowEvent* event) {
  viewWillDraw();
  Screen::showEvent(event);
}

void MobileSetupView::viewWillDraw() {
  // window() is the top-level ancestor, or the view itself while it has no parent.
  window()->setWindowTitle(QString::fromStdString(
      gui::localizedString("INST_MOBILEAPP_DOWNLOAD_TITLE", "Mobile DeviceSetup")));
}

void MobileSetupView::closeBtnClick() {
  NotificationCenter::defaultCenter().post(kNotificationMobileDownloadCloseBtnClick);
}

}  // namespace vt
