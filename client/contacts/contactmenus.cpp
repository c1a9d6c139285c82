/*
 * Builds the contact bar's three popup menus and connects each item to a ContactCommandSet command
 * or to a local action, queued so that it runs after the menu has closed. Build deletes any
 * earlier menus before making new ones, so calling it again replaces them, and it also stores the
 * bar and the find callback the items read later. OpenGroup turns the bar's header index into a
 * group. That group decides which move item the contact menu hides each time it shows, and which
 * group N29 deletes from. The icon size goes to the bar's header settings and is stored as the
 * account's "smallButton" option.
 */
#include "client/contacts/contactmenus.h"

#include <QMenu>
#include <utility>

#include "client/contacts/contactcommandset.h"
#include "client/contacts/contactstore.h"
#include "client/session/session.h"
#include "client/ui/commandpictures.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/vcl/form.h"

ContactMenus::ContactMenus(ContactCommandSet& commands, ContactStore& store)
    : commands_(commands), store_(store) {}

// The actions are children of their menus and are deleted with them; the QPointer members then
// read null.
ContactMenus::~ContactMenus() {
  Clear();
}

QAction* ContactMenus::Item(QMenu* menu, const char* name, const char* caption,
                            std::function<void()> run) {
  QAction* a = vcl::named(menu->addAction(QString::fromUtf8(caption)), name, "TTntMenuItem");
  // After the menu has closed and its event is over: a command may ask a question.
  if (run) connect(a, &QAction::triggered, this, std::move(run), Qt::QueuedConnection);
  return a;
}

void ContactMenus::Build(QWidget* window, TmxOutlookBar* bar, std::function<void()> findUser) {
  // Deletes the menus of an earlier Build; without this a second call would leave the old menus
  // beside the new ones.
  Clear();
  bar_ = bar;
  findUser_ = std::move(findUser);
  ContactCommandSet& c = commands_;
  // Reads findUser_ when the item runs, not when it is built, and does nothing if no callback was
  // given.
  auto find = [this] {
    if (findUser_) findUser_();
  };

  TntPopupMenu5 = vcl::named(new QMenu(window), "TntPopupMenu5", "TTntPopupMenu");
  // The lambdas keep a reference to the command set itself, so it must outlive these menus.
  N31 = Item(TntPopupMenu5, "N31", "收发讯息", [&c] { c.N31Click(); });
  N32 = Item(TntPopupMenu5, "N32", "视频聊天", [&c] { c.N32Click(); });
  N34 = Item(TntPopupMenu5, "N34", "查看资料", [&c] { c.ShowContactProfile(); });
  N36 = Item(TntPopupMenu5, "N36", "聊天记录", [&c] { c.N36Click(); });
  TntPopupMenu5->addSeparator();
  N42 = Item(TntPopupMenu5, "N42", "加为好友", [&c] { c.N42Click(); });
  N43 = Item(TntPopupMenu5, "N43", "放入陌生人", [&c] { c.N43Click(); });
  N44 = Item(TntPopupMenu5, "N44", "放入黑名单", [&c] { c.N44Click(); });
  // Runs before every showing, so the hidden move item always matches the group open at that
  // moment.
  connect(TntPopupMenu5, &QMenu::aboutToShow, this, [this] { TntPopupMenu5Popup(); });

  TntPopupMenu4 = vcl::named(new QMenu(window), "TntPopupMenu4", "TTntPopupMenu");
  TntMenuItem1 = Item(TntPopupMenu4, "TntMenuItem1", "小图标", [this] { SetSmallButtons(true); });
  TntMenuItem2 = Item(TntPopupMenu4, "TntMenuItem2", "大图标", [this] { SetSmallButtons(false); });
  TntPopupMenu4->addSeparator();
  TntMenuItem6 = Item(TntPopupMenu4, "TntMenuItem6", "添加用户", find);
  TntMenuItem4 = Item(TntPopupMenu4, "TntMenuItem4", "添加组", {});
  TntMenuItem8 = Item(TntPopupMenu4, "TntMenuItem8", "只显示在线用户", {});
  // The open group is read when the item runs; with no group shown, N29Click receives nullopt.
  N29 = Item(TntPopupMenu4, "N29", "从该组删除", [this, &c] { c.N29Click(OpenGroup()); });

  TntPopupMenu3 = vcl::named(new QMenu(window), "TntPopupMenu3", "TTntPopupMenu");
  N20 = Item(TntPopupMenu3, "N20", "小图标", [this] { SetSmallButtons(true); });
  N21 = Item(TntPopupMenu3, "N21", "大图标", [this] { SetSmallButtons(false); });
  TntPopupMenu3->addSeparator();
  N25 = Item(TntPopupMenu3, "N25", "添加用户", find);
  N27 = Item(TntPopupMenu3, "N27", "只显示在线用户", {});
  N23 = Item(TntPopupMenu3, "N23", "添加组", {});
  N30 = Item(TntPopupMenu3, "N30", "改名", {});
  // These four items have no action and are hidden; N27 also has none but stays visible.
  for (QAction* hidden : {TntMenuItem4.data(), TntMenuItem8.data(), N23.data(), N30.data()})
    hidden->setVisible(false);
  using P = CommandPicture;
  const std::pair<QMenu*, std::pair<QAction*, P>> pictures[] = {
      {TntPopupMenu5, {N31, P::Message}},
      {TntPopupMenu5, {N32, P::VideoChat}},
      {TntPopupMenu5, {N34, P::Profile}},
      {TntPopupMenu5, {N36, P::History}},
      {TntPopupMenu5, {N42, P::AddFriend}},
      {TntPopupMenu5, {N43, P::ToStrangers}},
      {TntPopupMenu5, {N44, P::ToBlackList}},
      {TntPopupMenu4, {TntMenuItem1, P::SmallIcons}},
      {TntPopupMenu4, {TntMenuItem2, P::LargeIcons}},
      {TntPopupMenu4, {TntMenuItem6, P::AddUser}},
      {TntPopupMenu4, {TntMenuItem4, P::AddGroup}},
      {TntPopupMenu4, {TntMenuItem8, P::OnlineOnly}},
      {TntPopupMenu4, {N29, P::RemoveFromGroup}},
      {TntPopupMenu3, {N20, P::SmallIcons}},
      {TntPopupMenu3, {N21, P::LargeIcons}},
      {TntPopupMenu3, {N25, P::AddUser}},
      {TntPopupMenu3, {N27, P::OnlineOnly}},
      {TntPopupMenu3, {N23, P::AddGroup}},
      {TntPopupMenu3, {N30, P::Rename}}};
  for (const auto& [menu, item] : pictures) ShowCommandPicture(menu, item.first, item.second);

  // Only the headers that exist now get the header menu; the loop runs once per Build.
  if (bar_)
    for (int i = 0; i < bar_->GetHeaderCount(); ++i)
      if (TmxOutlookBarHeader* h = bar_->GetHeaderByIndex(i)) h->PopupMenu = TntPopupMenu3;
}

void ContactMenus::Clear() {
  for (QMenu* m : {TntPopupMenu5.data(), TntPopupMenu4.data(), TntPopupMenu3.data()}) delete m;
}

std::optional<ContactGroup> ContactMenus::OpenGroup() const {
  if (!bar_) return std::nullopt;
  // For example, header index 1 gives Strangers; any index other than 0, 1 or 2 gives no group.
  switch (bar_->GetHeaderIndex()) {
    case 0:
      return ContactGroup::Friends;
    case 1:
      return ContactGroup::Strangers;
    case 2:
      return ContactGroup::BlackList;
    default:
      break;
  }
  return std::nullopt;
}

void ContactMenus::TntPopupMenu5Popup() {
  // Shows all three items first, so the item hidden for the previous group comes back; with no
  // open group they all stay visible.
  for (QAction* a : {N42.data(), N43.data(), N44.data()})
    if (a) a->setVisible(true);
  const std::optional<ContactGroup> open = OpenGroup();
  if (!open) return;
  // The move into the open group is the one hidden: with Strangers shown, N43 is hidden.
  QAction* hide = *open == ContactGroup::Friends     ? N42.data()
                  : *open == ContactGroup::Strangers ? N43.data()
                                                     : N44.data();
  if (hide) hide->setVisible(false);
}

void ContactMenus::SetSmallButtons(bool small) {
  // Without a bar, only the stored option changes.
  if (bar_) bar_->HeaderSettings().SetButtonStyle(small ? bsSmall : bsLarge);
  store_.SetOption(OwnUserNumber(), "smallButton", small);
}
