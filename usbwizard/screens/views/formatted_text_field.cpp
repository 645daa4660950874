/*
 * Limits what can be typed by asking a formatter about each edit, which the validator works out
 * from the old and the new text.
 */
#include "usbwizard/screens/views/formatted_text_field.h"

#include <optional>

#include "usbwizard/screens/field_limits.h"

namespace vt {
namespace {

// Code points of s[0, units).
std::size_t characters(const QString& s, qsizetype units) {
  return static_cast<std::size_t>(QStringView(s).left(units).toUcs4().size());
}

}  // namespace

QValidator::State TAVOFormatterValidator::validate(QString& input, int&) const {
  qsizetype prefix = 0;
  // The edit lies between the common start and the common end: from abc to abXc these are 2 and 1
  // long, so X spans positions 2 to 3.
  const qsizetype shorter = std::min(input.size(), mPrevious.size());
  while (prefix < shorter && input[prefix] == mPrevious[prefix]) ++prefix;
  // Never split a surrogate pair: the inserted text starts at a whole character.
  if (prefix > 0 && input[prefix - 1].isHighSurrogate()) --prefix;
  qsizetype suffix = 0;
  // The bound keeps the two ends from overlapping when characters repeat, as from aa to aaa.
  while (suffix < shorter - prefix &&
         input[input.size() - 1 - suffix] == mPrevious[mPrevious.size() - 1 - suffix]) {
    ++suffix;
  }
  if (suffix > 0 && input[input.size() - suffix].isLowSurrogate()) --suffix;
  const std::string proposed = input.toStdString();
  const std::string original = mPrevious.toStdString();
  // Positions are passed in code points, while QString counts UTF-16 units.
  const bool valid = mFormatter.isPartialStringValid(
      proposed, characters(input, input.size() - suffix), original, characters(input, prefix));
  return valid ? Acceptable : Invalid;
}

TAVOFormattedTextField::TAVOFormattedTextField(std::string_view windowCode, std::string_view field,
                                               Echo echo, QWidget* parent)
    : TAVOTextField(parent) {
  if (echo == Echo::Masked) setEchoMode(QLineEdit::Password);
  if (std::optional<TAVOInputFormatter> formatter = TAVOFormatterForField(windowCode, field)) {
    auto* validator = new TAVOFormatterValidator(*formatter, this);
    setValidator(validator);
    // textChanged also reports text set by the program, so the next edit is compared with what the
    // field holds.
    connect(this, &QLineEdit::textChanged, validator,
            [validator](const QString& text) { validator->setPreviousText(text); });
  }
}

}  // namespace vt
