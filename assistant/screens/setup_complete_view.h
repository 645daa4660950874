#pragma once
// The completion screen. Placeholder until the completion screens land: it keeps the
// registration address and whether the mobile offer is hidden.

#include <optional>
#include <string>

#include "assistant/screens/screen.h"

namespace vt {

class SetupCompleteView : public Screen {
 public:
  SetupCompleteView();
  void setURL(std::optional<std::string> url) { registrationURL_ = std::move(url); }
  const std::optional<std::string>& registrationURL() const { return registrationURL_; }
  // true: the arrangement without the mobile-application offer.
  void hiddleMobileAppSetup(bool hidden) { mobileAppSetupHidden_ = hidden; }
  bool mobileAppSetupHidden() const { return mobileAppSetupHidden_; }

 private:
  std::optional<std::string> registrationURL_;
  bool mobileAppSetupHidden_ = false;
};

}  // namespace vt
