/*
 * Wires the main window's contact bar to three helpers built on the same model and commands: the
 * button events, the menus and the unread flasher. Attach always detaches first, so a second
 * Attach leaves no handlers on the earlier bar. Detach clears the bar's two handlers, unbinds the
 * events and the flasher, and clears the menus. Group changes are counted in changes_, and a sound
 * plays from the second one on.
 */
#include "client/contacts/contactbarcontrols.h"

#include <QMenu>
#include <QToolButton>

#include "client/contacts/contactbarview.h"
#include "client/contacts/contactcommandset.h"
#include "client/frames/framesounds.h"
#include "client/seam/timerpool.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"

ContactBarControls::ContactBarControls(ContactModel& model, ContactStore& store,
                                       ContactCommandSet& commands)
    : events_(model, commands), menus_(commands, store), flasher_(model) {}

ContactBarControls::~ContactBarControls() {
  Detach();
}

void ContactBarControls::Attach(const ContactBarParts& p) {
  Detach();
  bar_ = p.bar;
  QPointer<QToolButton> find = p.findButton;
  // The find button is captured as a QPointer copy, so the menu's find action does nothing once
  // that button is gone.
  menus_.Build(p.window, p.bar, [find] {
    if (find) find->click();
  });
  TQVTimerItem* item9 = p.menuTimer;
  ContactButtonEvents::Hooks hooks;
  // A null timer item turns arming and disarming into no-ops.
  hooks.armMenu = [item9](bool on) {
    if (item9) item9->SetEnabled(on);
  };
  // The menu is read from menus_ when it pops up, not when Attach runs, so a later rebuild or
  // clear of the menus is seen.
  hooks.popupMenu = [this](QPoint at) {
    if (menus_.TntPopupMenu5) menus_.TntPopupMenu5->popup(at);
  };
  events_.Attach(p.view, menus_.TntPopupMenu4, std::move(hooks));
  flasher_.Attach({p.view, p.messageButton, p.tray, p.portraits, p.presence, p.trayCycling});
  if (bar_) {
    bar_->OnChange = [this](TmxOutlookBar*, int, int) { mxOutlookBar1Change(); };
    bar_->OnKeyDown = [this](TmxOutlookBar*, int& key, Qt::KeyboardModifiers) {
      mxOutlookBar1KeyDown(key);
    };
  }
}

void ContactBarControls::Detach() {
  if (bar_) {
    bar_->OnChange = nullptr;
    bar_->OnKeyDown = nullptr;
  }
  bar_ = nullptr;
  events_.Detach();
  flasher_.Detach();
  menus_.Clear();
}

void ContactBarControls::mxOutlookBar1Change() {
  // The first change is counted but stays silent. Changes 2, 3 and so on each play the sound until
  // Reset sets the count back to 0.
  if (++changes_ < 2) return;
  PlayFrameSound(QStringLiteral("folder.wav"));  // skipped with the account's noSound
}

void ContactBarControls::mxOutlookBar1KeyDown(int key) {
  TmxOutlookBarHeader* open = bar_ ? bar_->ActiveHeader() : nullptr;
  if (!open) return;
  if (key == Qt::Key_PageUp)
    open->ScrollUpPage();
  else if (key == Qt::Key_PageDown)
    open->ScrollDownPage();
}
