/*
 * Closing a per-user window hides it, tells its map once through onClosed and has it freed later,
 * by the main window's WM_FREE_FORM message or, with no main window, by the event loop.
 */
#include "client/chat/percontactform.h"

#include <QCloseEvent>

#include "client/roles/freeableforms.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "platform/win/messages.h"

PerContactForm::PerContactForm(const QString& designName)
    : TTntForm(designName, nullptr, Qt::Window) {}

void PerContactForm::closeEvent(QCloseEvent* e) {
  e->accept();
  Close();
}

void PerContactForm::Close() {
  hide();
  // A refused or repeated close stops after hiding.
  if (!CanClose() || freeRequested_) return;
  freeRequested_ = true;
  if (onClosed) onClosed(this);
  PostFreeForm(this);
}

void PostFreeForm(QWidget* window) {
  if (!window) return;
  if (QObject* w = MainWindowObject()) {
    win::postAppMessage(w, win::WM_FREE_FORM, 0, 0, window);
    return;
  }
  window->deleteLater();
}

void MakeFreeable(QWidget* window) {
  Role<FreeableForms>::Get().RegisterFreeableForm(window);
}
