/*
 * Supplies the default message boxes on QMessageBox and keeps the implementation in use in a
 * function-local static, made on first use. messageBoxes() hands that one out, and
 * setMessageBoxes() swaps it and returns ownership of the previous one to the caller.
 */
#include "platform/win/messagebox.h"

#include <QMessageBox>

namespace win {
namespace {

class QtMessageBoxes : public MessageBoxes {
 public:
  int show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon,
           BoxButtons buttons) override {
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    // Plain text, so any markup in the message is shown as typed rather than rendered.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    switch (icon) {
      case BoxIcon::None: box.setIcon(QMessageBox::NoIcon); break;
      case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
      case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
      case BoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
      case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    switch (buttons) {
      case BoxButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case BoxButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case BoxButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    // Any result not listed here, Ok included, maps to IDOK.
    switch (box.exec()) {
      case QMessageBox::Yes: return IDYES;
      case QMessageBox::No: return IDNO;
      case QMessageBox::Cancel: return IDCANCEL;
      default: return IDOK;
    }
  }
};

std::unique_ptr<MessageBoxes>& current() {
  static std::unique_ptr<MessageBoxes> boxes = std::make_unique<QtMessageBoxes>();
  return boxes;
}

}  // namespace

MessageBoxes& messageBoxes() { return *current(); }

std::unique_ptr<MessageBoxes> setMessageBoxes(std::unique_ptr<MessageBoxes> boxes) {
  auto old = std::move(current());
  // A null argument installs a fresh Qt implementation, so the static never holds null when
  // messageBoxes() dereferences it.
  current() = boxes ? std::move(boxes) : std::make_unique<QtMessageBoxes>();
  return old;
}

}  // namespace win
