#pragma once
// The completion screen: setup complete, the chosen machine's print queue, online product
// registration and, for most media, the mobile-setup offer that opens the mobile-setup window.

#include <QLabel>
#include <QPushButton>
#include <optional>
#include <string>

#include "assistant/screens/screen.h"
#include "platform/print_queue_setup.h"

namespace vt {

class SetupCompleteView : public Screen {
 public:
  SetupCompleteView();
  // The registration address; none, or a text that is no valid address, gives none.
  void setURL(std::optional<std::string> url);
  const std::optional<std::string>& registrationURL() const { return registrationURL_; }
  // true: only the registration offer; false: the mobile offer beside the registration.
  void hiddleMobileAppSetup(bool hidden);
  bool mobileAppSetupHidden() const { return mobileAppSetupHidden_; }
  // The sentence about the machine's print queue: ready to print with the queue's name, or what
  // to do instead; none hides it (no queue was asked for).
  void setPrintQueue(const std::optional<platform::PrintQueueSetupResult>& result);

  void onlineRegistrationBtnAction() { openRegistration(); }
  void onlyRegistrationBtnAction() { openRegistration(); }
  void mobileAppBtnAction() { showMobileAppDialog(); }
  // Asks the navigator for the mobile-setup window.
  void showMobileAppDialog();
  // Hands {"Installer.kOMFirmUpdateButton.kOMSetupComplete": "Yes"} to the logger at once and
  // uploads.
  void sendLog() override;

 protected:
  void awakeFromNib() override;

 private:
  void openRegistration();
  std::optional<std::string> registrationURL_;
  bool mobileAppSetupHidden_ = false;
};

}  // namespace vt
