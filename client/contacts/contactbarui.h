#pragma once
// What the contact list's commands need of the main window (Role<ContactBarUi>): the main
// window hands over its contact bar and the widgets the commands drive once they exist, and
// takes them back before they go. Until the contact feature is installed nothing happens.
#include <functional>

class ContactBarView;
class QToolButton;
class QWidget;
class TQVTimerItem;
class TmxOutlookBar;
namespace vcl {
class TImageList;
class TrayIcon;
}  // namespace vcl

struct ContactBarParts {
  QWidget* window = nullptr;  // the menus' parent
  TmxOutlookBar* bar = nullptr;
  ContactBarView* view = nullptr;
  QToolButton* messageButton = nullptr;  // the system-message button (QvSpeedButton2)
  QToolButton* findButton = nullptr;     // the find-user button (QvSpeedButton1)
  vcl::TrayIcon* tray = nullptr;
  vcl::TImageList* portraits = nullptr;  // ImageList1
  vcl::TImageList* presence = nullptr;   // the tray's pictures (ImageList7)
  TQVTimerItem* menuTimer = nullptr;     // timer item 9
  std::function<bool()> trayCycling;     // a login is connecting
};

class ContactBarUi {
 public:
  virtual ~ContactBarUi() = default;
  virtual void Attach(const ContactBarParts& parts) {}
  virtual void Detach() {}
  // The last pending system message was taken: the message button stops blinking at once
  // (image 0) rather than at the next flashing step.
  virtual void MessageButtonIdle() {}
};
