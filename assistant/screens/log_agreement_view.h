#pragma once
// The usage-log agreement screen: the agreement text, the box that allows recording of usage
// information and, on media other than scanner media, the box by which the user accepts the
// agreement before Next is possible.

#include <QCheckBox>
#include <QLabel>

#include "assistant/screens/screen.h"

namespace vt {

class LogAgreementView : public Screen {
 public:
  LogAgreementView();
  // true (media other than scanner media): the agreement box is shown, unticked, and the usage
  // box is greyed out until it is ticked. false: no agreement box, the usage box is free.
  void showAgreeCheckBoxAsModelType(bool show);
  bool agreeCheckBoxShown() const;
  // Action of the agreement box: enables the usage box and Next when ticked, else disables both.
  void checkBoxButtonState();
  // Writes the agreement file with the state of the usage box.
  void instLogAgreementPlist();

  // The agreement text as shown.
  static std::string agreementText();

 protected:
  void awakeFromNib() override;

 private:
  QCheckBox* logCheckBoxButton_ = nullptr;
  QCheckBox* agreeCheckBoxButton_ = nullptr;
  QLabel* checkBoxText_ = nullptr;
};

}  // namespace vt
