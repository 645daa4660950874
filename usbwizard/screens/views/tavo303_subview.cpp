/*
 * Offers authentication, inner method, encryption and key as a chain in which each choice limits
 * what follows. Choosing a method refills the two lists after it, the encryption then opens or
 * closes the key field, and the end of the chain sets Next. The handlers run for user choices and
 * are called directly when the program fills the lists. Next checks the key, and leaving the
 * screen hands all four values to the settings.
 */
#include "usbwizard/screens/views/tavo303_subview.h"

#include <QFormLayout>

#include "usbwizard/model/method_codes.h"
#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/auth_encryption.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {
namespace {

// The list's entries: each code's label, the code as the entry's data; the first selected.
template <std::size_t N>
void fillList(QComboBox& list, const TAVOMethodCode (&table)[N],
              const std::vector<std::int32_t>& codes, const TAVOWindowAccess& window) {
  // An emptied list has index -1; the first item added to it becomes the current one, which is how
  // the first code gets selected. With no codes the index stays -1 and the list is disabled.
  list.clear();
  for (std::int32_t code : codes) {
    list.addItem(window.text(TAVOMethodLabelKey(table, code).value_or(std::string_view())), code);
  }
  list.setEnabled(!codes.empty());
}

// Gives 0 for a list without a selection, the same value onShiftIn() takes for a method not yet
// chosen.
std::int32_t selectedCode(const QComboBox& list) {
  return list.currentIndex() < 0 ? 0 : list.currentData().toInt();
}

}  // namespace

QWidget* TAVO303Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS06000020"));
  QWidget* w = page.widget;
  auto* form = new QFormLayout;
  mAuthentication = new QComboBox(w);
  mAuthentication->setObjectName("authentication");
  mInner = new QComboBox(w);
  mInner->setObjectName("innerAuthentication");
  mEncryption = new QComboBox(w);
  mEncryption->setObjectName("encryption");
  mKey = new TAVOFormattedTextField(currentWinCode(), "network key",
                                    TAVOFormattedTextField::Echo::Masked, w);
  mKey->setObjectName("networkKey");
  mKeyLabel = TAVOMakeLabel(window().text("WS06000050"), w);
  mKeyLabel->setBuddy(mKey);
  mNetworkName = TAVOAddValueRow(*form, window().text("WS06000070"), "networkName", w);
  form->addRow(TAVOMakeLabel(window().text("WS06000030"), w), mAuthentication);
  form->addRow(TAVOMakeLabel(window().text("WS06000080"), w), mInner);
  form->addRow(TAVOMakeLabel(window().text("WS06000040"), w), mEncryption);
  form->addRow(mKeyLabel, mKey);
  page.layout->addLayout(form);
  page.layout->addStretch(1);

  // The activated signal comes from the user's choice and not from filling a list or setting its
  // index, so code that does either must call these handlers itself.
  QObject::connect(mAuthentication, &QComboBox::activated, w, [this] { onmAuthMethodListClick(); });
  QObject::connect(mEncryption, &QComboBox::activated, w, [this] { onmEncMethodListClick(); });
  QObject::connect(mKey, &QLineEdit::textChanged, w, [this] { updateNext(); });
  return w;
}

std::int32_t TAVO303Subview::authentication() const {
  return selectedCode(*mAuthentication);
}
std::int32_t TAVO303Subview::encryption() const {
  return selectedCode(*mEncryption);
}

void TAVO303Subview::onShiftIn() {
  view();
  const TAVOSettingInfo& settings = window().settingInfo();
  mNetworkName->setText(QString::fromStdString(settings.userSettings.ssid));
  mKey->setText(QString::fromStdString(settings.userSettings.networkKey));
  // A method chosen before (the same network again) keeps the lists as they were.
  if (settings.userSettings.authentication == 0 || mAuthentication->count() == 0) {
    // Reached when the settings hold no method or the list was not filled yet. Both matter: a
    // stored method alone would otherwise leave the lists of a newly built page empty.
    const TAVOMethodList methods = TAVOAuthenticationMethodList(settings);
    fillList(*mAuthentication, kTAVOAuthenticationMethods, methods.codes, window());
    if (!methods.codes.empty())
      mAuthentication->setCurrentIndex(static_cast<int>(methods.selected));
    // Must follow the selection, since the inner methods and encryptions are worked out from the
    // current method.
    onmAuthMethodListClick();
  }
  // Repeated here for the case where the lists were kept and no handler has run. The stored key
  // was put into the field above whatever the method, so a closed field has to be cleared again.
  const bool keyOpen = TAVOKeyFieldEnabled(authentication(), encryption());
  mKey->setEnabled(keyOpen);
  mKeyLabel->setEnabled(keyOpen);
  if (keyOpen) {
    mKey->setFocus();
  } else {
    mKey->clear();
    mAuthentication->setFocus();
  }
  updateNext();
}

void TAVO303Subview::onmAuthMethodListClick() {
  const TAVOMethodChoices choices = TAVOChoicesForMethod(authentication());
  fillList(*mInner, kTAVOInnerAuthenticationMethods, choices.innerMethods, window());
  fillList(*mEncryption, kTAVOEncryptionMethods, choices.encryptions, window());
  // Called after both lists are filled, because it reads the new encryption.
  onmEncMethodListClick();
}

void TAVO303Subview::onmEncMethodListClick() {
  const bool keyOpen = TAVOKeyFieldEnabled(authentication(), encryption());
  mKey->setEnabled(keyOpen);
  mKeyLabel->setEnabled(keyOpen);
  // A closed field holds no text, so a key typed for one method is not carried over to one that
  // takes none.
  if (!keyOpen) mKey->clear();
  // Not left to the text signal: the field can open or close without its text changing.
  updateNext();
}

void TAVO303Subview::updateNext() {
  // The field's enabled state is passed too, which tells a closed field from an open one that is
  // empty.
  setNextEnabled(
      TAVOAuthEncryptionNextEnabled(authentication(), mKey->isEnabled(), mKey->textUTF8()));
}

bool TAVO303Subview::readyToNextWindow() {
  // No value lets Next go on; a code is shown in the dialog and holds the user here.
  const std::optional<int> code =
      TAVOAuthEncryptionKeyCheck(authentication(), encryption(), mKey->textUTF8());
  if (!code) return true;
  window().runDialog(TAVODialog::InvalidKey9904, *code);
  return false;
}

void TAVO303Subview::onShiftOut() {
  // A disabled list counts as 0, so a method without inner methods stores none.
  TAVOAuthEncryptionShiftOut(window().settingInfo(), authentication(),
                             mInner->isEnabled() ? selectedCode(*mInner) : 0,
                             mEncryption->isEnabled() ? encryption() : 0, mKey->textUTF8());
  window().focusNextButton();
}

std::optional<std::string> TAVO303Subview::nextWinCode() {
  TAVOFlowFacts facts;
  // Taken from the settings and not from the list, so the next screen follows what is stored at
  // the time of the call.
  facts.authentication = window().settingInfo().userSettings.authentication;
  return nextFromTable(facts);
}

}  // namespace vt
