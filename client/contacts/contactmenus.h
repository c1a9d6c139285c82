#pragma once
// The menus of the contact bar: the contact menu (TntPopupMenu5) that a click opens, every
// button's own menu (TntPopupMenu4) and every header's menu (TntPopupMenu3). Each command
// runs after the menu has closed (a queued call) and acts on the current contact's number.
//
// The chat history (N36) opens the message manager on the current contact; "show online
// users only" (N27) has no action.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "client/contacts/contactview.h"

class ContactCommandSet;
class ContactStore;
class QAction;
class QMenu;
class QWidget;
class TmxOutlookBar;

class ContactMenus : public QObject {
 public:
  ContactMenus(ContactCommandSet& commands, ContactStore& store);
  ~ContactMenus() override;

  // Makes the three menus as children of `window`, for the bar's groups; `findUser` is the
  // main window's find button.
  void Build(QWidget* window, TmxOutlookBar* bar, std::function<void()> findUser);
  void Clear();

  // The group the bar shows, by its header index.
  std::optional<ContactGroup> OpenGroup() const;
  // The contact menu's items for the group shown: the move to that group is hidden.
  void TntPopupMenu5Popup();
  // Small or large buttons, stored with the account.
  void SetSmallButtons(bool small);

  QPointer<QMenu> TntPopupMenu5, TntPopupMenu4, TntPopupMenu3;
  QPointer<QAction> N31, N32, N34, N36, N42, N43, N44;
  QPointer<QAction> TntMenuItem1, TntMenuItem2, TntMenuItem6, TntMenuItem4, TntMenuItem8, N29;
  QPointer<QAction> N20, N21, N25, N27, N23, N30;

 private:
  QAction* Item(QMenu* menu, const char* name, const char* caption, std::function<void()> run);

  ContactCommandSet& commands_;
  ContactStore& store_;
  QPointer<TmxOutlookBar> bar_;
  std::function<void()> findUser_;
};
