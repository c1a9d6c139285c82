/*
 * Keeps a global pointer to the theme in use, falling back to a static no-op theme so that
 * CurrentButtonTheme never yields null. Change notices reach every TmxOutlookBar among the
 * application's widgets.
 */
#include "platform/outlookbar/buttontheme.h"

#include <QApplication>
#include <QWidget>

#include "platform/outlookbar/outlookbar.h"

namespace {
ButtonTheme g_noButtonTheme;
ButtonTheme* g_buttonTheme = &g_noButtonTheme;
}  // namespace

ButtonTheme& CurrentButtonTheme() {
  return *g_buttonTheme;
}

void SetButtonTheme(ButtonTheme* theme) {
  g_buttonTheme = theme ? theme : &g_noButtonTheme;
  NotifyButtonThemeChanged();
}

void NotifyButtonThemeChanged() {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* bar = qobject_cast<TmxOutlookBar*>(w)) bar->ELThemeChanged();
}
