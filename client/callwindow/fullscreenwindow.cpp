#include "client/callwindow/fullscreenwindow.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "client/callwindow/fullscreenswitch.h"

QPointer<TForm7> Form7;

TForm7::TForm7(QWidget* parent)
    // Above every other window of the program while it is shown, the always-on-top main
    // window included: it is the one the user looks at.
    : TTntForm(QStringLiteral("Form7"), parent,
               Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Full Screen Video"));
  setAutoFillBackground(true);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
}

void TForm7::FormKeyDown(QKeyEvent* key) {
  if (key->key() == Qt::Key_F4 && (key->modifiers() & Qt::AltModifier))
    key->accept();
  else
    key->ignore();
}

void TForm7::keyPressEvent(QKeyEvent* event) {
  FormKeyDown(event);
}

void TForm7::closeEvent(QCloseEvent* event) {
  // Only the program hides it (when the panel goes back); a close asked by the window system
  // would leave the panel in a hidden window.
  if (Tag != None && event->spontaneous()) {
    event->ignore();
    return;
  }
  // The program's own close (a change of account) gives the panel back first.
  TheFullScreenSwitch().LeaveFullScreen();
  event->accept();
}
