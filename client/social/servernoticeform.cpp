/*
 * Lays out the shared part of the server-message windows: a fixed-size window in the language's
 * font, with a group box of right-aligned captions and sunken plain-text panels, two of which hold
 * the server's number and name. The date and time panels start empty, and each window calls
 * ShowArrival for every new message. BringWindowToFront is the helper those windows use to come
 * up.
 */
#include "client/social/servernoticeform.h"

#include "client/l10n/language.h"
#include "client/messages/historylines.h"

namespace servernoticeform {

// Panels get a sunken frame and the default alignment. Captions get no frame and are
// right-aligned, so they end just beside their value; plain text keeps any value from being read
// as markup.
QLabel* Text(QWidget* parent, const char* name, const char* cls, const QString& text, QRect at,
             bool panel) {
  auto* l = vcl::named(new QLabel(text, parent), name, cls);
  l->setGeometry(at);
  l->setTextFormat(Qt::PlainText);
  if (panel)
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  else
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

}  // namespace servernoticeform

ServerNoticeForm::ServerNoticeForm(const QString& designName, int height)
    : TTntForm(designName, nullptr, Qt::Window) {
  using servernoticeform::Text;
  setFixedSize(kWidth, height);
  setFont(LanguageFont());
  TntGroupBox1 =
      vcl::named(new QGroupBox(QString::fromUtf8("来自"), this), "TntGroupBox1", "TElGroupBox");
  TntGroupBox1->setGeometry(6, 4, kWidth - 12, 72);
  // Every caption goes through this lambda, so all four share class TElLabel, right alignment and
  // UTF-8 decoding.
  auto caption = [&](const char* name, const char* text, QRect at) {
    return Text(TntGroupBox1, name, "TElLabel", QString::fromUtf8(text), at, false);
  };
  // The values (a number, a date) leave their captions the room of an English word.
  TntLabel1 = caption("TntLabel1", "号码", QRect(4, 20, 50, 20));
  TntLabel5 = Text(TntGroupBox1, "TntLabel5", "TElLabel", QStringLiteral("10000"),
                   QRect(58, 20, 88, 20), true);
  TntLabel2 = caption("TntLabel2", "昵称", QRect(150, 20, 62, 20));
  TntLabel6 = Text(TntGroupBox1, "TntLabel6", "TElLabel", QString::fromUtf8("系统广播"),
                   QRect(216, 20, 120, 20), true);
  TntLabel3 = caption("TntLabel3", "日期", QRect(4, 44, 50, 20));
  TntStaticText3 = Text(TntGroupBox1, "TntStaticText3", "TTntStaticText", QString(),
                        QRect(58, 44, 88, 20), true);
  TntLabel4 = caption("TntLabel4", "时间", QRect(150, 44, 62, 20));
  TntStaticText4 = Text(TntGroupBox1, "TntStaticText4", "TTntStaticText", QString(),
                        QRect(216, 44, 120, 20), true);
}

void ServerNoticeForm::ShowArrival(double time) {
  TntStaticText3->setText(ShortDateText(time));
  TntStaticText4->setText(LongTimeText(time));
}

void BringWindowToFront(QWidget* window) {
  window->show();
  // The minimised bit is cleared before showNormal, so an iconified window is restored; raise and
  // activateWindow then put it on top and give it focus.
  window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  window->showNormal();
  window->raise();
  window->activateWindow();
}
