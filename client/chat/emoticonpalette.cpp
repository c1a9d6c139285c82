/*
 * A single frameless tool window of 50 emoticon buttons that inserts the chosen picture into a
 * target editor. The constructor lays the buttons out in rows of kColumns, each tagged with its
 * index and wired to SpeedButtonClick. EmoticonPalette makes the window lazily and registers the
 * global pointer with OnDemandForms. The editor is held in a QPointer, so a click after that
 * editor was destroyed only hides the palette.
 */
#include "client/chat/emoticonpalette.h"

#include <QEvent>
#include <QPainter>

#include "client/messages/emoticonset.h"
#include "client/messages/styledtext.h"
#include "client/seam/ondemandwindows.h"
#include "platform/richedit/richedit.h"

QPointer<TTntForm15> TntForm15;

TTntForm15::TTntForm15()
    : TTntForm(QStringLiteral("TntForm15"), nullptr, Qt::Tool | Qt::FramelessWindowHint) {
  setFixedSize(kWidth, kHeight);
  const EmoticonSet& pictures = Emoticons();
  for (int tag = 0; tag < static_cast<int>(SpeedButtons.size()); ++tag) {
    const QByteArray name = "SpeedButton" + QByteArray::number(tag + 1);
    auto* b = vcl::named(new QToolButton(this), name.constData(), "TSpeedButton");
    b->setProperty("Tag", tag);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    // Example: tag 23 lands in column 3, row 2, at (73, 49).
    b->setGeometry(1 + (tag % kColumns) * 24, 1 + (tag / kColumns) * 24, 23, 22);
    b->setIconSize(QSize(EmoticonSet::kSide, EmoticonSet::kSide));
    b->setIcon(QIcon(QPixmap::fromImage(pictures.Picture(tag))));
    connect(b, &QToolButton::clicked, this, [this, tag] { SpeedButtonClick(tag); });
    SpeedButtons[static_cast<size_t>(tag)] = b;
  }
}

void TTntForm15::SpeedButtonClick(int tag) {
  richedit::RichEdit* editor = editor_;
  hide();
  // No insertion when no editor was set or the editor is gone.
  if (!editor) return;
  InsertEmoticon(*editor, tag, false);
  editor->setFocus();
}

bool TTntForm15::event(QEvent* e) {
  // Any loss of activation hides the palette, such as a click outside it.
  if (e->type() == QEvent::WindowDeactivate) hide();
  return TTntForm::event(e);
}

void TTntForm15::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.setPen(Qt::black);
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

TTntForm15* EmoticonPalette() {
  if (!TntForm15) {
    TntForm15 = new TTntForm15;
    // The static makes the registration happen once per program, even when the palette is remade
    // after being freed.
    static const bool freed = (OnDemandForms().Add(&TntForm15), true);
    (void)freed;
  }
  return TntForm15;
}
