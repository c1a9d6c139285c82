/*
 * Helpers for the service windows: placing a one-line label, fixing a window's frame and size, and
 * applying the current language to a window's labels and caption.
 */
#include "client/service/servicewidgets.h"

#include <QLabel>

#include "client/l10n/translateform.h"
#include "platform/vcl/form.h"

QLabel* PlacedLabel(QWidget* parent, const char* name, const char* cls, const char* text, int left,
                    int top, int width) {
  auto* l = vcl::named(new QLabel(QString::fromUtf8(text), parent), name, cls);
  // Every label gets the same height of 16 pixels; only the width varies.
  l->setGeometry(left, top, width, 16);
  return l;
}

void MakeFixedWindow(QWidget* window, const char* caption, int width, int height) {
  window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  window->setWindowTitle(QString::fromUtf8(caption));
  window->setFixedSize(width, height);
}

void TranslateWindow(QWidget* window) {
  QString caption;
  TranslateForm(window, &caption);
  // A caption that translates to empty or blank text leaves the caption set by MakeFixedWindow.
  if (!caption.trimmed().isEmpty()) window->setWindowTitle(caption);
}
