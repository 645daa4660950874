/*
 * Stands in for the wizard window by writing down each request and answering from values the test
 * has set. Notifications are caught by observers that live as long as the object. A posted
 * notification names the screen to which runProgress then delivers the queued result, so posting
 * has to come before the progress run.
 */
#include "usbwizard/screens/views/testing/recording_window.h"

#include "foundation/notification_center.h"

namespace vt {

RecordingWindow::RecordingWindow() {
  for (std::string_view name : {kTAVOScanNotification, kTAVOSettingNotification}) {
    NotificationCenter::defaultCenter().addObserver(this, std::string(name),
                                                    [this](const Notification& n) {
                                                      posted.push_back({n.name, n.object});
                                                    });
  }
}

RecordingWindow::~RecordingWindow() {
  // The observers hold this object's pointer and must not outlive it.
  NotificationCenter::defaultCenter().removeObserver(this);
}

QString RecordingWindow::text(std::string_view key) const {
  return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QString RecordingWindow::text(const TAVOText& parts) const {
  QString joined;
  for (const TAVOTextPart& p : parts) joined += text(p.key) + QString::fromStdString(p.literal);
  return joined;
}

void RecordingWindow::applyScreenState(const TAVOSubview& subview) {
  state = ScreenState{subview.title(), subview.helpButton, subview.backButton, subview.nextButton,
                      subview.cancelButton};
}

TAVODialogOutcome RecordingWindow::runDialog(TAVODialog dialog, int invalidKeyCode,
                                             const QString& networkName) {
  dialogs.push_back({dialog, invalidKeyCode, networkName});
  auto it = dialogOutcomes.find(dialog);
  return it == dialogOutcomes.end() ? TAVODialogOutcome::BackToWizard : it->second;
}

void RecordingWindow::runProgress(std::string_view waitingCode) {
  progressRuns.emplace_back(waitingCode);
  progressOpen = true;
  if (pendingResult && !posted.empty()) {
    TAVOWorkResult result = std::move(*pendingResult);
    // Emptied before delivery, so a progress run started by the screen while it handles the result
    // cannot deliver it again.
    pendingResult.reset();
    // The object is the asking screen (a TAVOSubview*), as the main controller reads it.
    auto* screen = static_cast<TAVOSubview*>(const_cast<void*>(posted.back().object));
    // Runs inside runProgress, so the screen has dealt with the result before the call returns.
    screen->showResultAtSubview(result);
  }
}

void RecordingWindow::closeProgress() {
  // Counts only the closing of an open dialog; a repeated call adds nothing.
  if (progressOpen) ++progressCloses;
  progressOpen = false;
}

}  // namespace vt
