/*
 * Draws a one-line label whose font shrinks to fit its contents width and cuts the text short only
 * when no font fits. paintEvent takes the text and font from DrawnText and DrawnFont, both worked
 * out again from FontThatFits at the present width. While the text is cut, the whole text is shown
 * as the tooltip.
 */
#include "client/ui/fittedlabel.h"

#include <QPainter>
#include <optional>

#include "platform/richedit/fontfaces.h"

FittedLabel::FittedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

QFont FittedLabel::DrawnFont() const {
  const std::optional<QFont> f = richedit::FontThatFits(font(), text(), contentsRect().width());
  return f ? *f : font();
}

QString FittedLabel::DrawnText() const {
  // When no font fits, the text is elided with the label's own font, the same font DrawnFont then
  // returns, so the cut text fits the font it is drawn in.
  if (richedit::FontThatFits(font(), text(), contentsRect().width())) return text();
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void FittedLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawFrame(&p);
  const QString drawn = DrawnText();
  UpdateToolTip(drawn != text());
  p.setFont(DrawnFont());
  p.setPen(palette().color(foregroundRole()));
  p.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, drawn);
}

void FittedLabel::UpdateToolTip(bool cut) {
  // Only a tooltip of the label's own is replaced or taken away.
  if (cut && (ownToolTip_ || toolTip().isEmpty())) {
    if (toolTip() != text()) setToolTip(text());
    ownToolTip_ = true;
  } else if (!cut && ownToolTip_) {
    setToolTip(QString());
    ownToolTip_ = false;
  }
}
