#pragma once
// The companion-application (App Store) screen. Placeholder until the completion screens land:
// it keeps the store address the navigator hands it.

#include <optional>
#include <string>

#include "assistant/screens/screen.h"

namespace vt {

class AppStoreView : public Screen {
 public:
  AppStoreView();
  void setURL(std::optional<std::string> url) { downloadURL_ = std::move(url); }
  const std::optional<std::string>& downloadURL() const { return downloadURL_; }

 private:
  std::optional<std::string> downloadURL_;
};

}  // namespace vt
