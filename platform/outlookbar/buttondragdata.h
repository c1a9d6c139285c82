#pragma once
// What a drag of a contact button carries, for a bar that lets a drop onto a header move the
// button there (TmxOutlookBar::SetButtonDragMoves).
#include <QMimeData>
#include <QPointer>

#include "platform/outlookbar/outlookbutton.h"

class ButtonDragData : public QMimeData {
 public:
  static constexpr const char* kFormat = "application/x-tolbrin-contact-button";

  explicit ButtonDragData(TOutlookButton* button) : button_(button) {
    setData(QString::fromLatin1(kFormat), QByteArray::number(button ? button->ContactID : 0));
  }
  TOutlookButton* Button() const { return button_; }

 private:
  QPointer<TOutlookButton> button_;
};
