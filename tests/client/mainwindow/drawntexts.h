#pragma once
// What a widget draws as text: each piece of text with the font it is drawn in and the box it
// takes on the widget, as the painter's transform and clip leave it. A paint device of its
// own records the texts and ignores every other drawing, so a test sees what a user would
// read without reading pixels.
#include <QFont>
#include <QRectF>
#include <QString>
#include <vector>

class QWidget;

struct DrawnText {
  QString text;
  QFont font;
  QRectF box;   // the text's advance by its ascent and descent, in the widget's coordinates
  QRectF clip;  // the painter's clip when the text was drawn; the widget's rectangle if none
};

// The texts `widget` draws itself, its children left out.
std::vector<DrawnText> TextsDrawnBy(QWidget* widget);
