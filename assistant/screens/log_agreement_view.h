#pragma once
// The usage-log agreement screen. Placeholder until the agreement screen lands: it keeps what
// the navigator hands it.

#include "assistant/screens/screen.h"

namespace vt {

class LogAgreementView : public Screen {
 public:
  LogAgreementView();
  // true: the agreement check box is shown and must be ticked before Next.
  void showAgreeCheckBoxAsModelType(bool show) { agreeCheckBoxShown_ = show; }
  bool agreeCheckBoxShown() const { return agreeCheckBoxShown_; }
  // Writes the agreement file with the user's choice.
  void instLogAgreementPlist() {}

 private:
  bool agreeCheckBoxShown_ = false;
};

}  // namespace vt
