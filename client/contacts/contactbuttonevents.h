#pragma once
// What the mouse does on a contact button: a click opens the contact menu 400 ms later
// (timer item 9) unless a double-click opens the conversation first; a release makes the
// button's contact the current one; holding the button and leaving its inner area drags the
// contact, and the release over another group's header moves it there. The first paint of
// a button without a stored record asks for the record, once.
//
// A move started by a drop runs after the release has been handled (a queued call) and works
// from the contact's number, so a frame that removes the button while the move's question
// waits leaves nothing pointing at it.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <optional>

#include "client/contacts/contactview.h"

class ContactBarView;
class ContactCommandSet;
class ContactModel;
class QMenu;
class QWidget;
class TOutlookButton;

class ContactButtonEvents : public QObject {
 public:
  struct Hooks {
    std::function<void(bool on)> armMenu;             // timer item 9 on or off
    std::function<void(QPoint global)> popupMenu;     // the contact menu at the position
    std::function<QWidget*(QPoint global)> widgetAt;  // by default the application's
  };

  ContactButtonEvents(ContactModel& model, ContactCommandSet& commands);
  ~ContactButtonEvents() override;

  // Binds the events of every button the view makes from now on; `buttonMenu` is each
  // button's own menu.
  void Attach(ContactBarView* view, QMenu* buttonMenu, Hooks hooks);
  void Detach();
  void Bind(ContactGroup g, TOutlookButton* b, const Contact& c);

  void Button1Click(TOutlookButton* b);
  void Button1DblClick(TOutlookButton* b);
  void Button1MouseDown(TOutlookButton* b, Qt::MouseButton button);
  void Button1MouseUp(TOutlookButton* b, Qt::MouseButton button);
  void Button1MouseMove(TOutlookButton* b, int x, int y);
  void Button1Paint(TOutlookButton* b);
  // Timer item 9: the delayed contact menu.
  void RxTimerEvent9Timer();

  // Whether a point of a button of the size is outside its inner area (a drag starts).
  static bool OutsideInnerArea(int x, int y, int width, int height);
  // The group whose header is under the global position, if any.
  std::optional<ContactGroup> DropTarget(QPoint global) const;
  // The number of the contact being dragged, 0 for none.
  std::int32_t Dragging() const { return dragging_; }

 private:
  void EndDrag();

  ContactModel& model_;
  ContactCommandSet& commands_;
  ContactBarView* view_ = nullptr;
  QPointer<QMenu> buttonMenu_;
  Hooks hooks_;
  QPointer<TOutlookButton> held_;  // the button the left button went down on
  std::int32_t dragging_ = 0;
  bool dragCursor_ = false;
  bool doubleClicked_ = false;    // the next release ends a double-click
  bool doubleClickDown_ = false;  // the press the double-click reports is still to come
  bool eatClick_ = false;         // the click of this release is not one
};
