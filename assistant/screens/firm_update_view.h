#pragma once
// The firmware update screen. Placeholder until the firmware screen lands: it keeps the
// download address of the update tool.

#include <string>

#include "assistant/screens/screen.h"

namespace vt {

class FirmUpdateView : public Screen {
 public:
  FirmUpdateView();
  void setDownloadURL(std::string url) { downloadURL_ = std::move(url); }
  const std::string& downloadURL() const { return downloadURL_; }

 private:
  std::string downloadURL_;
};

}  // namespace vt
