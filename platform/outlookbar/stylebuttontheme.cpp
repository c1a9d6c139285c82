/*
 * Draws push-button bevels through the control's QStyle, or through the application's style when
 * no control is given.
 */
#include "platform/outlookbar/stylebuttontheme.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

ThemeHandle StyleButtonTheme::Open(QWidget* control) {
  // Every control gets handle 1, which DrawPushButton treats as open; a 0 handle draws nothing.
  return 1;
}

void StyleButtonTheme::DrawPushButton(ThemeHandle handle, QPainter& p, const QRect& rect, int state,
                                      const QWidget* control) {
  if (!handle) return;
  QStyle* style = control ? control->style() : QApplication::style();
  QStyleOptionButton opt;
  if (control) opt.initFrom(control);
  opt.rect = rect;
  opt.state = QStyle::State_Enabled;
  if (control && !control->isEnabled()) opt.state &= ~QStyle::State_Enabled;
  // State 2 draws the bevel hovered and raised, 3 draws it sunk, and any other value draws it
  // plainly raised.
  if (state == 2)
    opt.state |= QStyle::State_MouseOver | QStyle::State_Raised;
  else if (state == 3)
    opt.state |= QStyle::State_Sunken;
  else
    opt.state |= QStyle::State_Raised;
  style->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, control);
}
