#pragma once
// The wizard's text fields with limits: each checks every edit (typed or pasted) with the input
// formatter of its field before the edit is shown. Keys and passwords are shown masked.

#include <QLineEdit>
#include <QString>
#include <QValidator>
#include <string_view>

#include "usbwizard/model/input_formatter.h"
#include "usbwizard/window/tavo_text_field.h"

namespace vt {

// Hands a line edit's changes to TAVOInputFormatter as the change from the text before it: the
// characters both share at the start and at the end stay, what lies between is the inserted
// text. A refused change leaves the field as it was.
class TAVOFormatterValidator : public QValidator {
 public:
  TAVOFormatterValidator(TAVOInputFormatter formatter, QObject* parent)
      : QValidator(parent), mFormatter(formatter) {}
  State validate(QString& input, int& pos) const override;
  // The field's text now (after every change, also one made by the program).
  void setPreviousText(const QString& text) { mPrevious = text; }

 private:
  TAVOInputFormatter mFormatter;
  QString mPrevious;
};

class TAVOFormattedTextField : public TAVOTextField {
 public:
  enum class Echo { Plain, Masked };
  // The limits of the field named so in the field table of windowCode (field_limits.h).
  TAVOFormattedTextField(std::string_view windowCode, std::string_view field,
                         Echo echo = Echo::Plain, QWidget* parent = nullptr);

  std::string textUTF8() const { return text().toStdString(); }
};

}  // namespace vt
