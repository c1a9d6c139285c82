/*
 * Builds the read-only viewer of one contact on the shared profile pages, adds an ID row and the
 * update and close buttons, and fills it from a user record. The constructor must call BuildPages
 * before it touches BasicLayout, TntPageControl1 or the lists. Translation and the language font
 * come only after every control exists, so they reach all of them. ShowUserRecord runs the shared
 * fill first and then empties what this viewer must not show.
 */
#include "client/profiles/profileviewer.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "client/contacts/contactcommands.h"
#include "client/l10n/language.h"
#include "client/seam/role.h"
#include "client/store/userrecord.h"

TTntForm17::TTntForm17(std::int32_t number, int portraits)
    : TTntForm(QStringLiteral("TntForm17")), number_(number) {
  // Closing frees the window; the profile windows hold it through a QPointer, which then reads
  // null, so the next request for that contact makes a new viewer.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QString::fromUtf8("查看资料"));
  auto* root = new QVBoxLayout(this);
  BuildPages(this, false, portraits);
  root->addWidget(TntPageControl1);

  TntEdit3 = vcl::named(new QLineEdit(this), "TntEdit3", "TTntEdit");
  TntEdit3->setReadOnly(true);
  TntEdit3->setStyleSheet(QStringLiteral("QLineEdit { background: silver; }"));
  // Row 0 puts the number above the portrait as the first row of the first page; BasicLayout
  // exists only once BuildPages has run.
  BasicLayout->insertRow(0, QStringLiteral("ID"), TntEdit3);

  TntButton1 =
      vcl::named(new QPushButton(QString::fromUtf8("更新"), this), "TntButton1", "TElPopupButton");
  TntButton2 =
      vcl::named(new QPushButton(QString::fromUtf8("关闭"), this), "TntButton2", "TElPopupButton");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(TntButton1);
  buttons->addWidget(TntButton2);
  root->addLayout(buttons);
  connect(TntButton1, &QPushButton::clicked, this, &TTntForm17::TntButton1Click);
  connect(TntButton2, &QPushButton::clicked, this, &TTntForm17::TntButton2Click);

  // The lists are filled only once every control exists; a record shown before this would choose
  // nothing in them, since Choose selects nothing when a list holds no such line.
  profilepages::LoadPickLists(this, TntComboBox1);
  TranslateNewForm(this, designName());
  setFont(LanguageFont());
  TntPageControl1->setFont(LanguageFont());
  TntEdit3->setText(QString::number(number));
  resize(400, 460);
}

void TTntForm17::TntButton1Click() {
  Role<ContactCommands>::Get().RequestProfile(number_);
}

void TTntForm17::TntButton2Click() {
  close();
}

void TTntForm17::ShowUserRecord(const UserRecord& r, bool viewerIsFriend) {
  ShowRecord(r);
  // Another user's identity-card number has no business on this machine's screens: the
  // hidden control stays empty.
  TntEdit15->clear();
  // The clearing runs after ShowRecord, so no contact field keeps a value from this record,
  // including the hidden second e-mail edit, and the mobile model shows no choice.
  if (r.contactDataHidden(viewerIsFriend)) {
    for (QLineEdit* e : {TntEdit7, TntEdit21, TntEdit8, TntEdit9, TntEdit10, TntEdit11}) e->clear();
    TntComboBox7->setCurrentIndex(-1);
  }
}
