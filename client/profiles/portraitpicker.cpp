/*
 * Builds a frameless tool window of portrait buttons on tab pages, ten to a row, and passes a
 * clicked portrait's index to the portrait box of the window its Tag names. OpenPortraitPicker
 * keeps one picker under the current opener, sets its Tag and shows it. A click or a loss of
 * activation takes the picker away.
 */
#include "client/profiles/portraitpicker.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/l10n/language.h"
#include "client/profiles/profileeditor.h"
#include "client/profiles/profilepages.h"
#include "client/profiles/registrationwindow.h"
#include "client/seam/mainwindowparts.h"
#include "client/ui/menuimages.h"
#include "client/ui/portraits.h"
#include "platform/vcl/imagelist.h"

// Turns null when the picker is deleted, which lets OpenPortraitPicker make it again.
QPointer<TTntForm24> TntForm24;

TTntForm24::TTntForm24(QWidget* parent)
    : TTntForm(QStringLiteral("TntForm24"), parent, Qt::Tool | Qt::FramelessWindowHint) {
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(2, 2, 2, 2);
  TntPageControl1 = vcl::named(new QTabWidget(this), "TntPageControl1", "TTntPageControl");
  root->addWidget(TntPageControl1);
  const vcl::TImageList& tabs = PortraitPageImages();
  // The main window lists the portraits when it is made.
  const vcl::TImageList* pictures = MainWindowObject() ? &ProgramPortraits().online : nullptr;
  const int tabImages[] = {0, 1, 6};
  // With 85 portraits and 30 a page this makes three pages, holding indexes 0–29, 30–59 and 60–84.
  for (int page = 0; page * kPerPage < kPortraits; ++page) {
    auto* sheet = new QWidget(TntPageControl1);
    auto* grid = new QGridLayout(sheet);
    grid->setSpacing(8);  // 32-pixel buttons 40 pixels apart
    grid->setContentsMargins(4, 4, 4, 4);
    for (int i = page * kPerPage; i < std::min(kPortraits, (page + 1) * kPerPage); ++i) {
      const QByteArray name = "ElGraphicButton" + QByteArray::number(i + 1);
      auto* b = vcl::named(new QToolButton(sheet), name.constData(), "TElGraphicButton");
      b->setFixedSize(32, 32);
      b->setIconSize(QSize(32, 32));
      b->setAutoRaise(true);
      b->setProperty("ImageIndex", i);
      // A portrait the list does not hold shows an empty button.
      if (pictures && i < pictures->Count()) b->setIcon(QIcon(pictures->pixmap(i)));
      const int inPage = i - page * kPerPage;
      // The place within the page gives the cell: index 47 is the 17th button on page 1, so it
      // goes in row 1, column 7.
      grid->addWidget(b, inPage / 10, inPage % 10);
      connect(b, &QToolButton::clicked, this, [this, i] { ElGraphicButton1Click(i); });
      Buttons.append(b);
    }
    // A stretch under the third row keeps the buttons at the top of each sheet, the shorter last
    // page included.
    grid->setRowStretch(3, 1);
    TntPageControl1->addTab(sheet, QIcon(tabs.pixmap(tabImages[page])), QString());
  }
  TranslateNewForm(this);
  setFont(LanguageFont());
  TntPageControl1->setFont(LanguageFont());
  adjustSize();
}

void TTntForm24::ElGraphicButton1Click(int index) {
  QComboBox* box = nullptr;
  // A window that no longer exists leaves box null, and the picker then only closes.
  if (Tag == ForWizard && TntForm10) box = TntForm10->PortraitBox();
  if (Tag == ForEditor && TntForm13) box = TntForm13->ComboBox1;
  // Only a portrait the box offers is chosen.
  if (box && index < box->count()) profilepages::Choose(box, index);
  close();
}

bool TTntForm24::event(QEvent* e) {
  if (e->type() == QEvent::WindowDeactivate && isVisible()) hide();
  return TTntForm::event(e);
}

void OpenPortraitPicker(int tag, QPoint at, QWidget* opener) {
  QWidget* parent = opener ? opener : qobject_cast<QWidget*>(MainWindowObject());
  // A picker made for another opener is deleted, so the picker always belongs to the current one.
  // The QPointer then reads null and the next line makes a new picker.
  if (TntForm24 && TntForm24->parentWidget() != parent) delete TntForm24.data();
  if (!TntForm24) TntForm24 = new TTntForm24(parent);
  TntForm24->Tag = tag;
  TntForm24->move(at);
  TntForm24->show();
  TntForm24->raise();
  TntForm24->activateWindow();
}
