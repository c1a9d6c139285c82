/*
 * Handles the mouse on contact buttons. Attach hooks the view's OnButtonCreated and binds the
 * buttons already made, and Bind points each button's events at the Button1 methods. A click
 * records the contact and arms timer item 9 through a hook; its tick disarms the timer and pops
 * the contact menu at the bar cursor, while a double-click disarms it and opens the conversation.
 * Press, move and release share held_, dragging_ and the double-click flags, so they rely on the
 * order in which the button sends them. A left release over another group's header queues the
 * move.
 */
#include "client/contacts/contactbuttonevents.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <memory>

#include "client/contacts/contactbarview.h"
#include "client/contacts/contactcommandset.h"
#include "client/contacts/contactmodel.h"
#include "client/contacts/userrecordrequests.h"
#include "client/seam/role.h"
#include "platform/outlookbar/barcursor.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"

namespace contactbuttonevents_cpp {

// The "DRAG" cursor: a pointer with a small card under it.
QCursor DragCursor() {
  // Drawn on a transparent 24 by 24 pixmap. The hot spot is at 0,0, which is the arrow's tip.
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  const QPoint arrow[] = {{0, 0}, {0, 12}, {3, 9}, {6, 14}, {8, 13}, {5, 8}, {9, 8}};
  p.drawPolygon(arrow, 7);
  p.setBrush(QColor(94, 156, 242));
  p.drawRect(10, 12, 12, 9);
  p.end();
  return QCursor(pm, 0, 0);
}

}  // namespace contactbuttonevents_cpp

ContactButtonEvents::ContactButtonEvents(ContactModel& model, ContactCommandSet& commands)
    : model_(model), commands_(commands) {}

ContactButtonEvents::~ContactButtonEvents() {
  EndDrag();
  Detach();
}

void ContactButtonEvents::Attach(ContactBarView* view, QMenu* buttonMenu, Hooks hooks) {
  Detach();
  view_ = view;
  buttonMenu_ = buttonMenu;
  hooks_ = std::move(hooks);
  // Without a widgetAt hook, the drop lookup falls back to QApplication::widgetAt.
  if (!hooks_.widgetAt) hooks_.widgetAt = [](QPoint at) { return QApplication::widgetAt(at); };
  if (!view_) return;
  view_->OnButtonCreated = [this](ContactGroup g, TOutlookButton* b, const Contact& c) {
    Bind(g, b, c);
  };
  // Buttons the view made before.
  for (ContactGroup g : ContactModel::kAllGroups)
    for (const auto& [n, e] : model_.Entries(g))
      if (TOutlookButton* b = view_->Button(g, n)) Bind(g, b, e.contact);
}

void ContactButtonEvents::Detach() {
  if (view_) view_->OnButtonCreated = nullptr;
  view_ = nullptr;
}

void ContactButtonEvents::Bind(ContactGroup, TOutlookButton* b, const Contact& c) {
  b->PopupMenu = buttonMenu_;
  b->OnClick = [this](TOutlookButton* s) { Button1Click(s); };
  b->OnDblClick = [this](TOutlookButton* s) { Button1DblClick(s); };
  b->OnMouseDown = [this](TOutlookButton* s, Qt::MouseButton button, Qt::KeyboardModifiers, int,
                          int) { Button1MouseDown(s, button); };
  b->OnMouseUp = [this](TOutlookButton* s, Qt::MouseButton button, Qt::KeyboardModifiers, int,
                        int) { Button1MouseUp(s, button); };
  b->OnMouseMove = [this](TOutlookButton* s, Qt::KeyboardModifiers, int x, int y) {
    Button1MouseMove(s, x, y);
  };
  if (c.asksRecord)
    b->OnPaint = [this, asked = std::make_shared<bool>(false)](TOutlookButton* s, QPainter&) {
      if (*asked) return;  // painted again before the handler went
      *asked = true;
      Button1Paint(s);
    };
}

void ContactButtonEvents::Button1Click(TOutlookButton* b) {
  // Swallows one click: the click that follows the release ending a double-click.
  if (eatClick_) {
    eatClick_ = false;
    return;
  }
  commands_.SetClickedContact(b->ContactID);
  if (hooks_.armMenu) hooks_.armMenu(true);  // restarts the count
}

void ContactButtonEvents::RxTimerEvent9Timer() {
  // Disarmed first, so that each arming opens the menu once.
  if (hooks_.armMenu) hooks_.armMenu(false);
  if (hooks_.popupMenu) hooks_.popupMenu(BarCursorPos());
}

void ContactButtonEvents::Button1DblClick(TOutlookButton* b) {
  if (hooks_.armMenu) hooks_.armMenu(false);
  // Both flags are set. The press the button then reports clears only doubleClickDown_, its
  // release sets eatClick_, and the click after it is swallowed.
  doubleClicked_ = true;
  doubleClickDown_ = true;
  ContactCommandSet::OpenConversation(b->ContactID, b->GetCaption(), b->ImageIndex());
}

void ContactButtonEvents::Button1MouseDown(TOutlookButton* b, Qt::MouseButton button) {
  if (button == Qt::LeftButton) {
    // The drag check in Button1MouseMove uses this as the held button.
    held_ = b;
    // The button reports its double-click as a press too; any other press begins afresh.
    if (doubleClickDown_)
      doubleClickDown_ = false;
    else
      doubleClicked_ = false;
  }
  // The button's own menu may open on the press, before any release reaches the button:
  // the menu then acts on this contact all the same.
  if (button == Qt::RightButton)
    commands_.SetCurrent({b->ContactID, b->GetCaption(), b->ImageIndex()});
}

void ContactButtonEvents::Button1MouseUp(TOutlookButton* b, Qt::MouseButton button) {
  // Every release, of any mouse button, makes its button's contact the current one.
  commands_.SetCurrent({b->ContactID, b->GetCaption(), b->ImageIndex()});
  // The release that ends a double-click is not a click of its own.
  eatClick_ = doubleClicked_;
  doubleClicked_ = false;
  if (button == Qt::LeftButton) held_ = nullptr;
  if (dragging_ == 0 || button != Qt::LeftButton) return;
  const std::int32_t number = dragging_;
  // The drag ends and the cursor is restored before the groups are looked up, so a left release
  // that ends a drag always restores the cursor, even when no move follows.
  EndDrag();
  std::optional<ContactGroup> from;
  // The first group holding the number is the source; a number held by no group gives no move.
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::Strangers, ContactGroup::BlackList})
    if (model_.Contains(g, number)) {
      from = g;
      break;
    }
  const std::optional<ContactGroup> to = DropTarget(BarCursorPos());
  // No move when the source is unknown, the release is not over a header, or the contact is
  // dropped on its own group.
  if (!from || !to || *from == *to) return;
  // After the release: the question box's loop must not run under the button's handler.
  QMetaObject::invokeMethod(
      this, [this, number, f = *from, t = *to] { commands_.MoveContact(number, f, t); },
      Qt::QueuedConnection);
}

bool ContactButtonEvents::OutsideInnerArea(int x, int y, int width, int height) {
  // For a 100 by 20 button the inner area is x 2..98 and y 2..18; x of 1 or 99 starts a drag.
  return x <= 1 || x > width - 2 || y <= 1 || y > height - 2;
}

void ContactButtonEvents::Button1MouseMove(TOutlookButton* b, int x, int y) {
  // Counts only while the left button holds this same button and the pointer has left its inner
  // area.
  if (!held_ || held_ != b || !OutsideInnerArea(x, y, b->width(), b->height())) return;
  // Further moves of the same drag stop here. The override cursor is pushed only once, tracked by
  // dragCursor_, so EndDrag pops exactly that one.
  if (dragging_ == b->ContactID) return;
  dragging_ = b->ContactID;
  if (!dragCursor_) {
    QApplication::setOverrideCursor(contactbuttonevents_cpp::DragCursor());
    dragCursor_ = true;
  }
}

void ContactButtonEvents::EndDrag() {
  dragging_ = 0;
  if (dragCursor_) {
    QApplication::restoreOverrideCursor();
    dragCursor_ = false;
  }
}

std::optional<ContactGroup> ContactButtonEvents::DropTarget(QPoint global) const {
  if (!view_ || !hooks_.widgetAt) return std::nullopt;
  QWidget* under = hooks_.widgetAt(global);
  if (!under) return std::nullopt;
  for (ContactGroup g : ContactModel::kAllGroups) {
    QWidget* h = view_->Header(g);
    // The header itself or any widget inside it counts, so a drop on a group's button finds that
    // group; groups are checked in kAllGroups order.
    if (h && (under == h || h->isAncestorOf(under))) return g;
  }
  return std::nullopt;
}

void ContactButtonEvents::Button1Paint(TOutlookButton* b) {
  Role<UserRecordRequests>::Get().Ask(b->ContactID);
  // HasProfile is set at once, without waiting for the answer, so this button is not asked for
  // again.
  b->HasProfile = 1;
  // The handler goes once this paint is over (it cannot drop itself while it runs).
  QPointer<TOutlookButton> button(b);
  // The button is the timer's context and is also checked through the QPointer, so nothing runs
  // once the button is gone.
  QTimer::singleShot(0, b, [button] {
    if (button) button->OnPaint = nullptr;
  });
}
