/*
 * Builds the send or the receive progress window, lays out its fixed labels and bar, and scales
 * 64-bit byte counts onto the bar's int range. Start fills in the name, the total and the first
 * position; Progress then moves the bar and replaces the size with "position/total". Closing the
 * window runs onClose only while it is still visible. TntForm29 and TntForm30 are guarded
 * pointers, so they turn null once their window is destroyed.
 */
#include "client/files/fileprogresswindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <climits>

#include "client/l10n/language.h"
#include "client/ui/plainlabel.h"

QPointer<TTntForm29> TntForm29;
QPointer<TTntForm30> TntForm30;

FileProgressWindow::FileProgressWindow(Kind kind)
    : vcl::TTntForm(kind == Send ? QStringLiteral("TntForm29") : QStringLiteral("TntForm30"),
                    nullptr, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8(kind == Send ? "发送文件" : "接收文件"));
  setFixedSize(274, kind == Send ? 79 : 77);
  TntLabel4 = vcl::named(new QLabel(QString::fromUtf8("文件名："), this), "TntLabel4", "TElLabel");
  TntLabel4->setGeometry(8, 8, 60, 16);
  // Another user's file name: plain text, never markup.
  TntLabel3 = PlainLabel(this, "TntLabel3", QString());
  TntLabel3->setGeometry(70, 8, 196, 16);
  TntLabel1 =
      vcl::named(new QLabel(QString::fromUtf8(kind == Send ? "发送进度" : "接收进度"), this),
                 "TntLabel1", "TElLabel");
  TntLabel1->setGeometry(8, 30, 60, 16);
  TntLabel2 = PlainLabel(this, "TntLabel2", QString());
  TntLabel2->setGeometry(70, 30, 196, 16);
  TntProgressBar1 = vcl::named(new QProgressBar(this), "TntProgressBar1", "TTntProgressBar");
  TntProgressBar1->setGeometry(8, 52, 258, 17);
  TntProgressBar1->setTextVisible(false);
  TranslateNewForm(this);
}

int FileProgressWindow::BarUnits(std::uint64_t value, std::uint64_t total) {
  // The scale is chosen from the total alone, so the range and the value always share it: a total
  // of 3 GiB (3221225472, above INT_MAX) gives shift 10 and a range of 3145728, while 2147483647
  // bytes stay unscaled.
  const int shift = total > static_cast<std::uint64_t>(INT_MAX) ? 10 : 0;
  // The value is clamped to the total first, so the bar never passes its maximum.
  return static_cast<int>(std::min(value, total) >> shift);
}

void FileProgressWindow::Start(const QString& name, std::uint64_t total, std::uint64_t position) {
  TntLabel3->setText(name);
  // At the start the label holds the total alone; the first Progress call turns it into
  // "position/total".
  TntLabel2->setText(QString::number(total));
  // The maximum goes through BarUnits too, so it is scaled exactly like the value.
  TntProgressBar1->setRange(0, BarUnits(total, total));
  TntProgressBar1->setValue(BarUnits(position, total));
}

void FileProgressWindow::Progress(std::uint64_t position, std::uint64_t total) {
  TntProgressBar1->setRange(0, BarUnits(total, total));
  TntProgressBar1->setValue(BarUnits(position, total));
  TntLabel2->setText(QStringLiteral("%1/%2").arg(position).arg(total));
}

void FileProgressWindow::closeEvent(QCloseEvent* e) {
  // The close is always accepted; the user cannot keep the window open.
  e->accept();
  // Once per showing: a hidden window's close stops nothing more.
  if (isVisible() && onClose) onClose();
}
