/*
 * Lets the user pick a client certificate and a way of verifying the server, with an identity
 * field that some verifications open. mCertificates holds the choices and the rules; the widgets
 * are filled from it on entry and write the user's choices back into it. Next is worked out anew
 * after a change of verification or identity, and leaving the screen passes the result to the
 * settings.
 */
#include "usbwizard/screens/views/tavo304_subview.h"

#include <QFormLayout>

#include "usbwizard/model/setting_info.h"
#include "usbwizard/screens/views/screen_page.h"

namespace vt {

QWidget* TAVO304Subview::buildView() {
  TAVOScreenPage page = TAVOMakeScreenPage(window().text("WS44000020"));
  QWidget* w = page.widget;
  auto* form = new QFormLayout;
  mClient = new QComboBox(w);
  mClient->setObjectName("clientCertificate");
  mVerification = new QComboBox(w);
  mVerification->setObjectName("serverVerification");
  mIdentity = new TAVOFormattedTextField(currentWinCode(), "server identity",
                                         TAVOFormattedTextField::Echo::Plain, w);
  mIdentity->setObjectName("serverIdentity");
  mIdentityLabel = TAVOMakeLabel(window().text("WS44000060"), w);
  mIdentityLabel->setBuddy(mIdentity);
  mNetworkName = TAVOAddValueRow(*form, window().text("WS44000030"), "networkName", w);
  form->addRow(TAVOMakeLabel(window().text("WS44000040"), w), mClient);
  form->addRow(TAVOMakeLabel(window().text("WS44000050"), w), mVerification);
  form->addRow(mIdentityLabel, mIdentity);
  page.layout->addLayout(form);
  page.layout->addStretch(1);

  QObject::connect(mVerification, &QComboBox::activated, w, [this] { onServerCerListClick(); });
  // Only user choices arrive here, so refilling the list in onShiftIn() does not overwrite the
  // stored selection.
  QObject::connect(mClient, &QComboBox::activated, w, [this](int index) {
    if (index >= 0) mCertificates.clientSelected = static_cast<std::size_t>(index);
  });
  QObject::connect(mIdentity, &QLineEdit::textChanged, w, [this] { updateNext(); });
  return w;
}

void TAVO304Subview::onShiftIn() {
  view();
  const TAVOSettingInfo& settings = window().settingInfo();
  mNetworkName->setText(QString::fromStdString(settings.userSettings.ssid));
  // Comes before the lists are filled: their entries, selections and enabled state are all read
  // from mCertificates.
  mCertificates.onShiftIn(settings);
  mVerification->clear();
  for (std::string_view key : mCertificates.verificationKeys()) {
    mVerification->addItem(window().text(key));
  }
  // Filling the list made its first entry current; this restores the selection held in
  // mCertificates.
  mVerification->setCurrentIndex(static_cast<int>(mCertificates.verificationSelected));
  mClient->clear();
  for (const std::string& title : mCertificates.clientTitles()) {
    mClient->addItem(QString::fromStdString(title));
  }
  mClient->setEnabled(mCertificates.clientListEnabled());
  if (mCertificates.clientListEnabled()) {
    mClient->setCurrentIndex(static_cast<int>(mCertificates.clientSelected));
  }
  (mClient->isEnabled() ? mClient : mVerification)->setFocus();
  // Runs last because it may move the focus on to the identity field, and because it brings that
  // field and Next in line with the selection.
  onServerCerListClick();
}

void TAVO304Subview::onServerCerListClick() {
  const int index = mVerification->currentIndex();
  // Stored before serverIdentityEnabled() is asked, so the answer fits the new choice. An index of
  // -1, no selection, counts as the first entry.
  mCertificates.verificationSelected = index < 0 ? 0 : static_cast<std::size_t>(index);
  const bool identity = mCertificates.serverIdentityEnabled();
  mIdentity->setEnabled(identity);
  mIdentityLabel->setEnabled(identity);
  if (identity) {
    mIdentity->setFocus();
  } else {
    mIdentity->clear();
  }
  // Called directly, since clearing a field that is already empty emits no text signal.
  updateNext();
}

void TAVO304Subview::updateNext() {
  setNextEnabled(mCertificates.nextEnabled(mIdentity->textUTF8()));
}

void TAVO304Subview::onShiftOut() {
  mCertificates.onShiftOut(window().settingInfo(), mIdentity->textUTF8());
}

}  // namespace vt
