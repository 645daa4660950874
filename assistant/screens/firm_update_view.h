#pragma once
// The firmware update screen: shown when the firmware server offers an update tool for the
// chosen machine. Update downloads the tool's image with a progress bar straight into its file
// in the Downloads folder, mounts it, runs the package it holds in the package installer and
// unmounts it; a failure (a full disk among them, said as such) shows a sheet and lets the user
// try again. Next stays disabled meanwhile. The screen names the machine's firmware version and
// the one offered, and the download shows the bytes received of the total.
// The class also holds the entry of the firmware query, shouldFirmUpdate.

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "assistant/firmware/firmware_offer.h"
#include "assistant/firmware/vt_url_download.h"
#include "assistant/screens/screen.h"
#include "foundation/run_loop.h"
#include "foundation/value.h"

namespace vt {

class FirmUpdateView : public Screen, public VTURLDownloadDelegate {
 public:
  FirmUpdateView();
  // A running download is cancelled.
  ~FirmUpdateView() override;

  // The firmware query for the machine of a device record, with the assistant's URL settings:
  // the tool's download address, the empty text when none is offered, none when it failed.
  // With the offer: the tool's address (empty when none is offered) and the versions.
  static std::optional<FirmwareOffer> shouldFirmUpdate(const Dict& device);
  static std::optional<FirmwareOffer> shouldFirmUpdate(const Dict& device, const Dict& urlSettings);

  void setDownloadURL(std::string url) { downloadURL_ = std::move(url); }
  const std::string& downloadURL() const { return downloadURL_; }
  // The download address and the two versions the screen names.
  void setFirmwareOffer(const FirmwareOffer& offer);

  // Sets the texts of title, description and Update button.
  void drawRect();
  // The Update button: starts the download.
  void launchBrowser();
  void updateProgress(float percentage) override;
  void didDownloadSuccess(const std::string& filePath,
                          const std::optional<Value>& userState) override;
  void downloadFailWithError(const VTURLDownloadError& error) override;
  // Installs from the image; the failure sheet when it held nothing to install.
  void openPackage(const std::string& imagePath);
  void clickCancel();
  // Records that the Update button was used ("Installer.LumoraMac.FirmUpdateButton" = "Yes");
  // nothing when it was not.
  void sendLog() override;

 protected:
  void awakeFromNib() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void after(Duration delay, RunLoop::Task task);
  QString versionsText() const;
  // The bytes received of the total, below the progress bar.
  void showReceivedBytes(std::uint64_t received, std::int64_t total);
  void hideProgress();
  // The failure's explanation, from the string table.
  void showFailureSheet(const std::string& description);

  QLabel* updateFirmwareTitle_ = nullptr;
  QLabel* updateFirmwareDescription_ = nullptr;
  QLabel* firmwareVersions_ = nullptr;
  QProgressBar* downloadProgress_ = nullptr;
  QLabel* downloadBytes_ = nullptr;
  QPushButton* supportButton_ = nullptr;
  std::string downloadURL_;
  FirmwareOffer offer_;
  std::unique_ptr<VTURLDownload> urlDownload_;
  std::optional<RunLoop::TimerId> timer_;
  bool updatePressed_ = false;
};

}  // namespace vt
