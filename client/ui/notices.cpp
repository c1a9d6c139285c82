/*
 * Notice pop-ups: each one builds its labels, sizes itself from them and clips itself to a rounded
 * shape. ShowNotice places it through the shared cascade and adds it to a list of guarded
 * pointers. TickNotices, called once per tick, counts each notice's lifetime down, then fades it,
 * then closes it. A closed notice deletes itself, and the guarded list drops any that have gone.
 */
#include "client/ui/notices.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStyle>

#include "client/l10n/language.h"
#include "client/seam/mainwindowparts.h"
#include "client/store/appstate.h"
#include "client/ui/plainlabel.h"
#include "platform/win/syscolor.h"

namespace {

// Once the lifetime is over, alpha runs 255, 215, 175, 135, 95, 55, 15, which is six fading ticks;
// at 15 the next tick finishes the notice.
constexpr int kFadeStep = 40;
constexpr int kColorHighlight = 13;

// QPointer entries become null when a notice is deleted elsewhere, for example along with the main
// window, instead of dangling.
QList<QPointer<TTntForm22>>& openNotices() {
  static QList<QPointer<TTntForm22>> list;
  return list;
}

}  // namespace

TTntForm22::TTntForm22(const QString& text, const QString& title, int lifetime)
    : TTntForm(QStringLiteral("TntForm22"), nullptr,
               Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus),
      lifetime_(lifetime) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Closing the notice frees it; the paint event fills the whole shape itself.
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFont(LanguageFont());
  // What the notice says, for screen readers (and for finding one notice among several).
  setAccessibleName(text);

  Image1 = vcl::named(new QLabel(this), "Image1", "TImage");
  Image1->setGeometry(12, 8, 32, 32);
  Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  TntLabel1 = PlainLabel(this, "TntLabel1", title);
  TntLabel1->move(54, 12);
  TntLabel2 = PlainLabel(this, "TntLabel2", text);
  TntLabel2->move(14, 42);

  // With labels of text 200 and title 100 the width is max(230, 170) = 230.
  const int w = NoticeCascade::NoticeWidth(TntLabel2->width(), TntLabel1->width());
  resize(w, kClientHeight);
  // The rounded rectangle from (1, 1) to (w, h) with 20 x 20 corners.
  region_.addRoundedRect(QRectF(1, 1, w - 1, kClientHeight - 1), 10, 10);
  // The mask clips the window to the rounded shape, so the corners outside it are neither shown
  // nor clickable.
  setMask(QRegion(region_.toFillPolygon().toPolygon()));
}

bool TTntForm22::Tick(bool canFade) {
  // The lifetime runs out first; with canFade false the notice finishes on the first tick after
  // that.
  if (lifetime_ > 0) {
    --lifetime_;
    return true;
  }
  if (canFade && alpha_ > kFadeStep) {
    alpha_ -= kFadeStep;
    setWindowOpacity(alpha_ / 255.0);
    return true;
  }
  return false;
}

void TTntForm22::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(region_, win::sysColor(win::COLOR_BTNFACE));
  p.setPen(QPen(win::sysColor(kColorHighlight), 2));
  p.drawPath(region_);
}

TTntForm22* ShowNotice(int left, int top, const QString& text, const QString& title, int lifetime) {
  auto* n = new TTntForm22(text, title, lifetime);
  // The notice belongs to the main window's run: it goes when the main window does.
  if (QObject* w = MainWindowObject())
    QObject::connect(w, &QObject::destroyed, n, &QObject::deleteLater);
  // The window starts fully opaque, in step with alpha_ of 255.
  if (LayeredWindowsAvailable) n->setWindowOpacity(1.0);
  openNotices().append(n);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen the cascade works on 1024 x 768.
  const QSize screenSize = screen ? screen->geometry().size() : QSize(1024, 768);
  // The notice is placed before it is shown; a left or top of 0 takes the cascade's next place.
  n->move(NoticeCascadePosition().Place(screenSize, n->size(), left, top));
  n->show();
  return n;
}

TTntForm22* ShowNoticeLine(int n) {
  return ShowNotice(0, 0, MessageTable[n], MessageTable[0], 18);
}

void TickNotices() {
  auto& list = openNotices();
  // Null entries are dropped first, and the loop runs over a copy because removeAll changes the
  // list.
  list.removeAll(nullptr);
  const auto current = list;
  for (const QPointer<TTntForm22>& n : current) {
    if (!n || n->Tick(LayeredWindowsAvailable)) continue;
    list.removeAll(n);
    n->close();  // frees it (delete on close)
  }
}

QList<TTntForm22*> OpenNotices() {
  QList<TTntForm22*> out;
  for (const auto& n : openNotices())
    if (n) out.append(n);
  return out;
}

NoticeCascade& NoticeCascadePosition() {
  // One cascade for all notices, made on first use.
  static NoticeCascade cascade;
  return cascade;
}
