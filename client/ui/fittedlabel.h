#pragma once
// A one-line label in a place too narrow to grow (the main window's caption): its text is
// drawn whole in the largest installed face that holds it (richedit::FontThatFits), and only
// when none is small enough is it cut short with "…", the whole text then in the tooltip.
// text() stays the whole text.
#include <QLabel>

class FittedLabel : public QLabel {
 public:
  explicit FittedLabel(QWidget* parent = nullptr);

  // The font and the text the label draws at its present size.
  QFont DrawnFont() const;
  QString DrawnText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void UpdateToolTip(bool cut);
  bool ownToolTip_ = false;
};
