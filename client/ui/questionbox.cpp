#include "client/ui/questionbox.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "client/l10n/language.h"
#include "client/ui/noticecascade.h"
#include "client/ui/plainlabel.h"
#include "client/ui/windowplacement.h"
#include "platform/vcl/desktop.h"

namespace {

QList<QPointer<TTntForm26>>& openBoxes() {
  static QList<QPointer<TTntForm26>> list;
  return list;
}

QToolButton* pictureButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                           const QString& tip) {
  auto* b = vcl::named(new QToolButton(parent), name, "TSpeedButton");
  b->setIcon(parent->style()->standardIcon(icon));
  b->setToolTip(tip);
  b->setFixedSize(33, 22);
  return b;
}

}  // namespace

int TitleBarWidth(const QFont& font, const QString& title) {
  const QFontMetrics metrics(font);
  // A window manager's letters come out a little wider than Qt measures them (its own
  // hinting and rounding). It centres the title on the bar, between as much room on either
  // side as its wider side takes: three buttons (an icon on the other), squares about as
  // tall as the bar, which grows with the font.
  const int text = metrics.horizontalAdvance(title) * 11 / 10;
  const int side = 4 + 3 * (metrics.height() + 4);
  return text + std::max(50 + NoticeCascade::kTitleBarButtons, 2 * side + 12);
}

TTntForm26::TTntForm26(const QString& text, const QString& title, int countdown)
    : TTntForm(
          QStringLiteral("TntForm26"), nullptr,
          Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      countdown_(countdown) {
  setFont(LanguageFont());
  setWindowTitle(title);
  TntLabel1 = PlainLabel(this, "TntLabel1", text);
  TntLabel1->move(16, 4);
  TntLabel2 = PlainLabel(this, "TntLabel2", title);
  TntLabel2->hide();
  // The hidden label measures the title for the box's width; a title bar draws it in bold.
  QFont caption = TntLabel2->font();
  caption.setBold(true);
  TntLabel2->setFont(caption);
  TntLabel2->adjustSize();

  // The window manager writes the title in a font of its own, often wider than the box's:
  // the box is as wide as the wider of the two needs, up to the work area, so that the
  // caller's number and nickname are read whole there.
  vcl::Desktop& desktop = vcl::desktop();
  const QMargins frame = ExpectedFrame(this);
  const int room = desktop.WorkArea(this).width() - frame.left() - frame.right();
  const int w =
      std::min(std::max(NoticeCascade::QuestionWidth(TntLabel1->width(), TntLabel2->width()),
                        TitleBarWidth(desktop.TitleFont(), title)),
               room);
  const int buttonsTop = std::max(24, TntLabel1->y() + TntLabel1->height() + 4);
  SpeedButton1 = pictureButton(this, "SpeedButton1", QStyle::SP_DialogYesButton, QString());
  SpeedButton2 = pictureButton(this, "SpeedButton2", QStyle::SP_DialogNoButton, QString());
  SpeedButton1->move(w / 2 - 48, buttonsTop);
  SpeedButton2->move(w / 2 + 8, buttonsTop);
  setFixedSize(w, buttonsTop + 22 + 6);
  connect(SpeedButton1, &QToolButton::clicked, this, &TTntForm26::SpeedButton1Click);
  connect(SpeedButton2, &QToolButton::clicked, this, &TTntForm26::SpeedButton2Click);

  if (const QScreen* s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center() - rect().center());
}

void TTntForm26::Finish(int result) {
  if (done_) return;
  done_ = true;
  result_ = result;
  hide();
  emit finished();
}

void TTntForm26::Tick() {
  --countdown_;
  if (countdown_ <= 0) Finish(kNo);
}

void TTntForm26::closeEvent(QCloseEvent* e) {
  Finish(done_ ? result_ : kNo);
  e->accept();
}

int TTntForm26::ShowModal() {
  if (done_) return result_;
  QEventLoop loop;
  connect(this, &TTntForm26::finished, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  setWindowModality(Qt::ApplicationModal);
  show();
  // The loop runs sockets and timers, and any of them may delete the box (that ends the loop
  // too); then nothing of it may be read any more, and a box that went away answers no.
  const QPointer<TTntForm26> self(this);
  loop.exec();
  return self ? result_ : kNo;
}

int AskYesNo(QPointer<TTntForm26>* handle, const QString& text, const QString& title,
             int countdown) {
  QPointer<TTntForm26> box = new TTntForm26(text, title, countdown);
  if (handle) *handle = box;
  openBoxes().append(box);
  box->ShowModal();
  // The box may have been freed from elsewhere while it waited; that counts as no.
  const int result = box ? box->Result() : TTntForm26::kNo;
  openBoxes().removeAll(box);
  openBoxes().removeAll(nullptr);
  if (handle && *handle == box) *handle = nullptr;
  delete box.data();
  return result;
}

void TickQuestionBoxes() {
  const auto boxes = openBoxes();
  for (const QPointer<TTntForm26>& b : boxes)
    if (b && b->isVisible()) b->Tick();
}

void CloseQuestionBoxes() {
  const auto boxes = openBoxes();
  for (const QPointer<TTntForm26>& b : boxes)
    if (b) b->Finish(TTntForm26::kNo);
}

QList<TTntForm26*> OpenQuestionBoxes() {
  QList<TTntForm26*> out;
  for (const auto& b : openBoxes())
    if (b) out.append(b);
  return out;
}
