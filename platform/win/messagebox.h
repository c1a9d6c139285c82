#pragma once
// Message boxes behind an interface, so that tests can answer them and read what was shown.
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWidget;

namespace win {

enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxButtons { Ok, YesNo, OkCancel };

// Results as the Windows API numbers them.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Shows a modal box; `owner` may be null. Returns IDOK, IDCANCEL, IDYES or IDNO.
  virtual int show(QWidget* owner, const QString& text, const QString& caption, BoxIcon icon,
                   BoxButtons buttons) = 0;
};

// The boxes in use: a Qt implementation unless a test installed its own.
MessageBoxes& messageBoxes();
// Installs `boxes` (null restores the Qt implementation); returns the one installed before.
std::unique_ptr<MessageBoxes> setMessageBoxes(std::unique_ptr<MessageBoxes> boxes);

// Records every box and answers with a fixed result; for tests.
class FakeMessageBoxes : public MessageBoxes {
 public:
  struct Shown {
    QString text, caption;
    BoxIcon icon;
    BoxButtons buttons;
  };
  int answer = IDOK;
  std::vector<Shown> shown;
  int show(QWidget*, const QString& text, const QString& caption, BoxIcon icon,
           BoxButtons buttons) override {
    shown.push_back({text, caption, icon, buttons});
    return answer;
  }
};

}  // namespace win
