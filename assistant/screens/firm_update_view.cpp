/*
 * Shows a firmware offer, downloads the update tool when the button is pressed and then opens it.
 * setFirmwareOffer supplies the address and versions; launchBrowser starts the download, whose
 * delegate calls lead through updateProgress to didDownloadSuccess or downloadFailWithError, and
 * from success to openPackage. The press disables the Next button through a notification, and both
 * an opened package and a failure sheet enable it again. Delayed steps share the single timer_, so
 * at most one is waiting. Widgets missing from the layout are tolerated, since each use tests the
 * pointer first.
 */
#include "assistant/screens/firm_update_view.h"

#include <QLocale>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "assistant/firmware/firm_update_install.h"
#include "assistant/firmware/vt_firm_update_check_controller.h"
#include "assistant/logging/log_controller.h"
#include "assistant/screens/notifications.h"
#include "assistant/screens/screen_names.h"
#include "assistant/catalog/url_settings.h"
#include "foundation/files.h"
#include "foundation/log.h"
#include "foundation/notification_center.h"
#include "foundation/placeholders.h"
#include "gui/alert.h"
#include "gui/qt_texts.h"
#include "gui/texts.h"

namespace vt {
namespace {

constexpr auto kInstallDelay = std::chrono::milliseconds(500);

void post(const char* name) {
  NotificationCenter::defaultCenter().post(name);
}

}  // namespace

FirmUpdateView::FirmUpdateView() : Screen(kFirmUpdateView) {}

FirmUpdateView::~FirmUpdateView() {
  // The waiting task and the download both refer to this view, so they are stopped before it goes.
  if (timer_) RunLoop::main().cancelTimer(*timer_);
  if (urlDownload_) urlDownload_->cacelDownload();
}

std::optional<FirmwareOffer> FirmUpdateView::shouldFirmUpdate(const Dict& device) {
  return shouldFirmUpdate(device, readURLSettings());
}

std::optional<FirmwareOffer> FirmUpdateView::shouldFirmUpdate(const Dict& device,
                                                              const Dict& urlSettings) {
  VTFirmUpdateCheckController controller(urlSettings);
  std::optional<std::string> url = controller.getNewFirmUpdateToolPath(device);
  // No tool address means no offer; the request and response rows are read only after the lookup
  // has given one.
  if (!url) return std::nullopt;
  return firmwareOfferFromRows(*url, controller.requestInfo(), controller.responseInfo());
}

void FirmUpdateView::setFirmwareOffer(const FirmwareOffer& offer) {
  offer_ = offer;
  downloadURL_ = offer.toolURL;
  drawRect();
}

void FirmUpdateView::awakeFromNib() {
  updateFirmwareTitle_ = outlet<QLabel>("updateFirmwareTitle");
  updateFirmwareDescription_ = outlet<QLabel>("updateFirmwareDescription");
  firmwareVersions_ = outlet<QLabel>("firmwareVersions");
  downloadProgress_ = outlet<QProgressBar>("downloadProgress");
  downloadBytes_ = outlet<QLabel>("downloadBytes");
  if (downloadBytes_) downloadBytes_->hide();
  supportButton_ = outlet<QPushButton>("supportButton");
  if (downloadProgress_) {
    downloadProgress_->setRange(0, 100);
    downloadProgress_->setValue(0);
    downloadProgress_->hide();
  }
  if (supportButton_)
    QObject::connect(supportButton_, &QPushButton::clicked, this, [this] { launchBrowser(); });
  drawRect();
}

void FirmUpdateView::paintEvent(QPaintEvent* event) {
  drawRect();
  Screen::paintEvent(event);
}

void FirmUpdateView::drawRect() {
  // setText leaves a label untouched when the text is the same, so redrawing costs nothing.
  if (updateFirmwareTitle_) {
    updateFirmwareTitle_->setText(gui::localizedQString("INST_TXT_ALERT_FIRMUPDATE_TITLE", "Update Firmware"));
  }
  if (updateFirmwareDescription_) {
    updateFirmwareDescription_->setText(gui::localizedQString("INST_TXT_ALERT_FIRMUPDATE_DESC", "Update Firmware"));
  }
  if (supportButton_) supportButton_->setText(gui::localizedQString("BTN_UPDATE", "Update"));
  if (firmwareVersions_) {
    QString versions = versionsText();
    firmwareVersions_->setText(versions);
    firmwareVersions_->setVisible(!versions.isEmpty());
  }
}

// Gives each known version its own line and skips an empty one; with only 2.1 offered and the
// English texts the result is "Firmware offered: 2.1".
QString FirmUpdateView::versionsText() const {
  QStringList lines;
  if (!offer_.currentVersion.empty()) {
    lines << gui::qtext(fillPlaceholders(
        gui::localizedString("INST_TXT_FIRMUPDATE_CURRENT_VERSION", "Firmware of the machine: %@"),
        {offer_.currentVersion}));
  }
  if (!offer_.offeredVersion.empty()) {
    lines << gui::qtext(fillPlaceholders(
        gui::localizedString("INST_TXT_FIRMUPDATE_OFFERED_VERSION", "Firmware offered: %@"),
        {offer_.offeredVersion}));
  }
  return lines.join('\n');
}

void FirmUpdateView::showReceivedBytes(std::uint64_t received, std::int64_t total) {
  if (!downloadBytes_) return;
  // SI units with one decimal: 1,500,000 bytes reads 1.5 MB in an English locale.
  auto size = [](std::uint64_t bytes) {
    return QLocale().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeSIFormat)
        .toStdString();
  };
  std::string text;
  // A total of zero or less counts as unknown, and then only the received amount is shown.
  if (total > 0) {
    text = fillPlaceholders(
        gui::localizedString("INST_TXT_FIRMUPDATE_RECEIVED_OF_TOTAL", "%@ of %@ received"),
        {size(received), size(static_cast<std::uint64_t>(total))});
  } else {
    text = fillPlaceholders(gui::localizedString("INST_TXT_FIRMUPDATE_RECEIVED", "%@ received"),
                            {size(received)});
  }
  downloadBytes_->setText(gui::qtext(text));
  downloadBytes_->show();
}

void FirmUpdateView::hideProgress() {
  if (downloadProgress_) downloadProgress_->hide();
  if (downloadBytes_) downloadBytes_->hide();
}

// Runs when the button is pressed. It opens no browser but finds a place for the tool and starts
// the download, after switching the button off so that a second press cannot start another.
void FirmUpdateView::launchBrowser() {
  post(kNotificationNextButtonDisable);
  if (downloadProgress_) downloadProgress_->show();
  showReceivedBytes(0, 0);
  if (supportButton_) supportButton_->setEnabled(false);
  // Set before sendLog, which writes nothing until this is true.
  updatePressed_ = true;
  sendLog();
  std::optional<std::string> path = FirmUpdateInstall::downloadPathForURL(downloadURL_);
  if (!path || !FirmUpdateInstall::makeDownloadFolder(*path)) {
    // Reported from the main loop with no delay, so the failure sheet opens after the click
    // handler has returned.
    after(Duration::zero(),
          [this] { downloadFailWithError({"the update tool has no place to be saved"}); });
    return;
  }
  urlDownload_ = VTURLDownload::initWithURLString(downloadURL_, *path);
  // The delegate is set before the start, so no early report is missed.
  urlDownload_->setDelegate(this);
  urlDownload_->startDownloadWithuserState();
}

void FirmUpdateView::updateProgress(float percentage) {
  // The cast cuts off the fraction, so 99.7 shows as 99; didDownloadSuccess sets the full 100.
  if (downloadProgress_) downloadProgress_->setValue(static_cast<int>(percentage));
  if (urlDownload_) showReceivedBytes(urlDownload_->receivedBytes(), urlDownload_->totalBytes());
}

void FirmUpdateView::after(Duration delay, RunLoop::Task task) {
  if (timer_) RunLoop::main().cancelTimer(*timer_);
  timer_ = RunLoop::main().postAfter(delay, [this, task = std::move(task)] {
    // Cleared before the task runs: a task that calls after() sets a new timer, and clearing later
    // would lose its id.
    timer_.reset();
    task();
  });
}

void FirmUpdateView::didDownloadSuccess(const std::string& filePath, const std::optional<Value>&) {
  if (downloadProgress_) downloadProgress_->setValue(100);
  if (fileExists(filePath)) {
    // The path is copied because the task runs half a second later, when the caller's string may
    // be gone.
    after(kInstallDelay, [this, image = filePath] { openPackage(image); });
  } else {
    after(kInstallDelay, [this] { downloadFailWithError({"the update tool is not in its file"}); });
  }
}

void FirmUpdateView::openPackage(const std::string& imagePath) {
  if (!FirmUpdateInstall::openPackage(imagePath)) {
    // The tool came down whole: the Internet connection is not the cause.
    showFailureSheet(
        gui::localizedString("INST_DESCRIPTION_ALERT_ERROR_FIRMUPDATE_INSTALL", "Update Firmware"));
    return;
  }
  // The update button stays off after success; only showFailureSheet turns it on again.
  post(kNotificationNextButtonEnable);
  hideProgress();
}

void FirmUpdateView::downloadFailWithError(const VTURLDownloadError& error) {
  logFormat("firmware update tool not installed: %s", error.description.c_str());
  // A tool that could not be written to the disk is not the connection's fault.
  std::string description;
  // A full disk or used-up quota has its own text, any other file error names the system's reason,
  // and zero leads to the general text.
  if (error.fileError == ENOSPC || error.fileError == EDQUOT) {
    description = gui::localizedString("INST_DESCRIPTION_ALERT_ERROR_FIRMUPDATE_DISK_FULL",
                                       "Update Firmware");
  } else if (error.fileError != 0) {
    description = fillPlaceholders(
        gui::localizedString("INST_DESCRIPTION_ALERT_ERROR_FIRMUPDATE_SAVE", "Update Firmware"),
        {std::strerror(error.fileError)});
  } else {
    description =
        gui::localizedString("INST_DESCRIPTOIN_ALERT_ERROR_FIRMUPDATE", "Update Firmware");
  }
  showFailureSheet(description);
}

// Failed downloads and a failed opening both end here. Besides telling the user, it puts the
// update button, the bar and the Next button back so that the download can be tried again or
// passed over.
void FirmUpdateView::showFailureSheet(const std::string& description) {
  gui::Alert alert;
  alert.style = gui::Alert::Style::Informational;
  alert.message = gui::localizedString("INST_TITLE_ALERT_ERROR_FIRMUPDATE", "Update Firmware");
  alert.informativeText = description;
  alert.buttons = {gui::localizedString("BTN_OK", "OK")};
  gui::beginSheet(alert, window(), nullptr);
  if (supportButton_) supportButton_->setEnabled(true);
  hideProgress();
  if (downloadProgress_) downloadProgress_->setValue(0);
  post(kNotificationNextButtonEnable);
}

void FirmUpdateView::clickCancel() {
  if (urlDownload_) urlDownload_->cacelDownload();
}

void FirmUpdateView::sendLog() {
  // Repeated calls write the same value, and a screen left without a press writes nothing.
  if (updatePressed_)
    VTLogController::sharedController().updateOmbraDictForKey(
        "Installer.LumoraMac.FirmUpdateButton", "Yes");
}

}  // namespace vt
