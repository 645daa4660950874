#pragma once
// The companion-application screen: the store page of the label editor (label-printer media) or
// of the print-and-scan application (all other media), opened by its download button.

#include <optional>
#include <string>

#include "assistant/screens/screen.h"

namespace vt {

class AppStoreView : public Screen {
 public:
  AppStoreView();
  // The store address; none, or a text that is no valid address, gives none.
  void setURL(std::optional<std::string> url);
  const std::optional<std::string>& downloadURL() const { return downloadURL_; }
  // The download button: enables Next, opens the store page, records the store visit.
  void appStoreButtonAction();
  void launchDownload();
  // Hands {"Installer.LumoraMac.AppStore": "Yes"} to the logger at once and uploads.
  void sendLog() override;

  const std::string& appStoreTitleValue() const { return appStoreTitleValue_; }
  const std::string& appStoreTextFieldValue() const { return appStoreTextFieldValue_; }

 protected:
  void awakeFromNib() override;

 private:
  std::optional<std::string> downloadURL_;
  std::string appStoreTitleValue_;
  std::string appStoreTextFieldValue_;
};

}  // namespace vt
