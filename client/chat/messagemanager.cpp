/*
 * Implements the message manager window (TTntForm20). It holds a tree of the own account with
 * three group folders and one node per contact, a table of the chosen contact's stored messages,
 * and a read-only preview of one message. Each contact node maps to a MSG_TABLE in tables_, and
 * current_ names the node whose conversation is listed. Selecting a node loads its conversation,
 * which selects and previews the last row. busy_ and loading_ keep the selection signals the
 * window causes itself from reloading or previewing. The menus delete messages, a conversation or
 * a group's messages, and export a conversation to a text file.
 */
#include "client/chat/messagemanager.h"

#include <QCloseEvent>
#include <QTime>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTreeWidget>

#include "client/contacts/contactmodel.h"
#include "client/contacts/contacts.h"
#include "client/l10n/language.h"
#include "client/messages/conversationexport.h"
#include "client/messages/conversationlist.h"
#include "client/messages/historylines.h"
#include "client/messages/messagebody.h"
#include "client/messages/storedmessages.h"
#include "client/messages/styledtext.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/ondemandwindows.h"
#include "client/session/session.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/ui/menuimages.h"
#include "client/ui/menupainter.h"
#include "client/ui/notices.h"
#include "client/ui/portraits.h"
#include "client/ui/questionbox.h"
#include "platform/richedit/richedit.h"
#include "platform/vcl/imagelist.h"

// The program's manager window; null until MessageManager makes it, and null again once it is
// deleted.
QPointer<TTntForm20> TntForm20;

namespace messagemanager {

// Shared by every instance and set through SetClosing; while it is true, neither selection handler
// reacts.
bool closing = false;

constexpr ContactGroup kGroups[3] = {ContactGroup::Friends, ContactGroup::Strangers,
                                     ContactGroup::BlackList};

// Two sentinel numbers give the built-in folder and stranger pictures; any other number indexes
// the small portrait list.
QIcon PictureIcon(int picture) {
  if (picture == TTntForm20::kFolderPicture) return QIcon(HistoryFolderPicture());
  if (picture == TTntForm20::kStrangerPicture) return QIcon(HistoryStrangerPicture());
  // Portraits come from other users' records: any index is safe, one outside shows none.
  const vcl::TImageList& small = ProgramPortraits().small;
  // Without a main window, or for an index outside the small list, the node gets an empty icon.
  if (!MainWindowObject() || picture < 0 || picture >= small.Count()) return QIcon();
  return QIcon(small.pixmap(picture));
}

void SetPicture(QTreeWidgetItem* node, int picture) {
  // The picture number is kept in the item's user role next to its icon.
  node->setData(0, Qt::UserRole, picture);
  node->setIcon(0, PictureIcon(picture));
}

QString CaptionIn(ContactGroup g, std::int32_t number) {
  const ContactEntry* e = Contacts().Find(g, number);
  // The caption is empty when the number is not in the group.
  return e ? e->contact.caption : QString();
}

}  // namespace messagemanager

TTntForm20* MessageManager() {
  if (!TntForm20) {
    TntForm20 = new TTntForm20;
    // The static makes the registration happen once, even across remakes of the window.
    static const bool freed = (OnDemandForms().Add(&TntForm20), true);
    (void)freed;
  }
  return TntForm20;
}

void TTntForm20::SetClosing(bool closing) {
  messagemanager::closing = closing;
}

bool TTntForm20::Closing() {
  return messagemanager::closing;
}

TTntForm20::TTntForm20() : TTntForm(QStringLiteral("TntForm20")) {
  setWindowTitle(QString::fromUtf8("消息管理器"));
  resize(620, 420);
  MakeControls();
  MakeMenus();
  // Runs after the controls and menus exist, because ShowTexts writes into the group nodes and the
  // list's headers.
  TntFormCreate();
}

TTntForm20::~TTntForm20() {
  // The tree goes with the window; nothing may point into it meanwhile.
  tables_.clear();
  current_ = nullptr;
}

void TTntForm20::MakeControls() {
  Splitter1 = vcl::named(new QSplitter(Qt::Horizontal, this), "Splitter1", "TSplitter");
  TreeView1 = vcl::named(new QTreeWidget(Splitter1), "TreeView1", "TElTree");
  TreeView1->setHeaderHidden(true);
  TreeView1->setColumnCount(1);
  TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);  // TreeView1TryEdit
  TreeView1->setIconSize(QSize(16, 16));
  TreeView1->setMinimumWidth(kTreeMinWidth);
  TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Right presses on the tree arrive through its viewport, where items are hit-tested in
  // eventFilter.
  TreeView1->viewport()->installEventFilter(this);

  Splitter2 = vcl::named(new QSplitter(Qt::Vertical, Splitter1), "Splitter2", "TSplitter");
  TntListView1 = vcl::named(new QTableView(Splitter2), "TntListView1", "TTntListView");
  Rows = new ConversationList(TntListView1);
  TntListView1->setModel(Rows);
  TntListView1->setShowGrid(true);
  TntListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  TntListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TntListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TntListView1->setWordWrap(false);
  TntListView1->verticalHeader()->hide();
  // Fixed row heights and column widths: nothing measures rows that are not shown.
  TntListView1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  TntListView1->verticalHeader()->setDefaultSectionSize(18);
  TntListView1->horizontalHeader()->setStretchLastSection(true);
  // The third column is sized to the locale's long time format; see TimeColumnWidth.
  const int widths[3] = {90, 80, TimeColumnWidth(*TntListView1, QLocale::system())};
  for (int c = 0; c < 3; ++c) TntListView1->setColumnWidth(c, widths[c]);
  TntListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // The filter on the table itself catches the Delete key.
  TntListView1->installEventFilter(this);

  RichEdit981 = vcl::named(new richedit::RichEdit(Splitter2), "RichEdit981", "TRichEdit98");
  RichEdit981->setReadOnly(true);
  RichEdit981->SetMaxLength(kMaxPreviewChars);
  OpenLinksSafely(*RichEdit981);

  Splitter1->setStretchFactor(1, 1);
  Splitter1->setSizes({180, 440});
  Splitter2->setSizes({260, 160});
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Splitter1);

  // The own node's text is a placeholder until SetOwnNode. The group nodes follow kGroups' order
  // of friends, strangers and black list, which GroupNode and GroupDeletion depend on.
  ownNode_ = new QTreeWidgetItem(TreeView1, QStringList(QStringLiteral("0")));
  for (int i = 0; i < 3; ++i) groupNodes_[i] = new QTreeWidgetItem(ownNode_);
  // All four folder nodes start with the folder picture; SetOwnNode later replaces the own node's
  // picture.
  for (QTreeWidgetItem* n : {ownNode_, groupNodes_[0], groupNodes_[1], groupNodes_[2]})
    messagemanager::SetPicture(n, kFolderPicture);

  // A change of tree node loads a conversation; a change of current table row previews a message.
  connect(TreeView1, &QTreeWidget::currentItemChanged, this,
          [this] { TreeView1AfterSelectionChange(); });
  connect(TntListView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { TntListView1AfterSelectionChange(); });
}

void TTntForm20::MakeMenus() {
  auto item = [this](QMenu* menu, const char* name, const char* caption,
                     void (TTntForm20::*run)()) {
    QAction* a = vcl::named(menu->addAction(QString::fromUtf8(caption)), name, "TTntMenuItem");
    // After the menu has closed: a command may ask a question or show a dialog.
    if (run) connect(a, &QAction::triggered, this, run, Qt::QueuedConnection);
    return a;
  };
  TntPopupMenu1 = vcl::named(new QMenu(this), "TntPopupMenu1", "TTntPopupMenu");
  N1 = item(TntPopupMenu1, "N1", "导出为文本文件", nullptr);
  N2 = vcl::named(TntPopupMenu1->addSeparator(), "N2", "TTntMenuItem");
  N3 = item(TntPopupMenu1, "N3", "删除消息", &TTntForm20::N3Click);
  // N1 and its separator stay hidden, so the table's menu offers only message deletion.
  N1->setVisible(false);
  N2->setVisible(false);

  TntPopupMenu2 = vcl::named(new QMenu(this), "TntPopupMenu2", "TTntPopupMenu");
  TntMenuItem1 =
      item(TntPopupMenu2, "TntMenuItem1", "导出为文本文件", &TTntForm20::TntMenuItem1Click);
  TntMenuItem2 = vcl::named(TntPopupMenu2->addSeparator(), "TntMenuItem2", "TTntMenuItem");
  TntMenuItem3 = item(TntPopupMenu2, "TntMenuItem3", "删除消息", &TTntForm20::TntMenuItem3Click);
  // The menus show the main menu's pictures while there is a main window.
  if (MainWindowObject())
    for (QMenu* m : {TntPopupMenu1, TntPopupMenu2}) SetMenuImages(m, &MainMenuImages());
  SetImageIndex(TntMenuItem1, 5);
  SetImageIndex(TntMenuItem3, 6);
  SetImageIndex(N3, 6);

  connect(TreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    TntPopupMenu2->popup(TreeView1->viewport()->mapToGlobal(at));
  });
  connect(TntListView1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    TntPopupMenu1->popup(TntListView1->viewport()->mapToGlobal(at));
  });
}

void TTntForm20::TntFormCreate() {
  TranslateNewForm(this);
  // Falls back to the built-in title when translation left it blank.
  if (windowTitle().trimmed().isEmpty()) setWindowTitle(QString::fromUtf8("消息管理器"));
  ShowTexts();
}

void TTntForm20::ShowTexts() {
  const int lines[3] = {kFriendsLine, kStrangersLine, kBlackListLine};
  for (int i = 0; i < 3; ++i) groupNodes_[i]->setText(0, MessageLine(lines[i]));
  QStringList headers;
  // The headers are consecutive message lines from kFirstHeaderLine, one per column.
  for (int i = 0; i < ConversationList::kColumns; ++i) headers << MessageLine(kFirstHeaderLine + i);
  Rows->SetHeaders(headers);
}

// Returns null for a value outside the three groups; callers in this window dereference the
// result, so only those three may be passed.
QTreeWidgetItem* TTntForm20::GroupNode(ContactGroup g) const {
  for (int i = 0; i < 3; ++i)
    if (messagemanager::kGroups[i] == g) return groupNodes_[i];
  return nullptr;
}

void TTntForm20::SetOwnNode(const QString& text, int portrait) {
  ownNode_->setText(0, text);
  messagemanager::SetPicture(ownNode_, portrait);
}

QTreeWidgetItem* TTntForm20::AddContactNode(ContactGroup g, std::int32_t number,
                                            const QString& name, int picture) {
  // Example: number 12345 with name abc gives the caption 12345(abc).
  const QString caption = QString::number(number) + QLatin1Char('(') + name + QLatin1Char(')');
  auto* node = new QTreeWidgetItem(GroupNode(g), QStringList(caption));
  messagemanager::SetPicture(node, picture);
  // The node's table keeps the number and the full caption; TableOf finds it by node.
  tables_[node] = MSG_TABLE{number, caption};
  return node;
}

const MSG_TABLE* TTntForm20::TableOf(const QTreeWidgetItem* node) const {
  const auto it = tables_.find(const_cast<QTreeWidgetItem*>(node));
  return it == tables_.end() ? nullptr : &it->second;
}

void TTntForm20::RemoveContactNodes(ContactGroup g) {
  QTreeWidgetItem* group = GroupNode(g);
  // Takes child 0 until none remain. current_ is dropped first when it is among them, so it never
  // points at a deleted item.
  while (group->childCount() > 0) {
    QTreeWidgetItem* node = group->child(0);
    if (node == current_) current_ = nullptr;
    tables_.erase(node);
    delete node;
  }
}

void TTntForm20::ClearMessageManager() {
  // Emptying the tree moves its selection; that is no choice of the user's.
  const bool wasBusy = busy_;
  busy_ = true;
  for (ContactGroup g : messagemanager::kGroups) RemoveContactNodes(g);
  busy_ = wasBusy;
  // loading_ stops the table's selection change during Rows->Clear from previewing.
  loading_ = true;
  Rows->Clear();
  loading_ = false;
  RichEdit981->Clear();
  tables_.clear();
  current_ = nullptr;
}

// The peer name shown in the list is a friend's or black-listed contact's caption; a stranger
// shows as the bare number.
QString TTntForm20::PeerName(std::int32_t number) {
  using messagemanager::CaptionIn;
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::BlackList})
    if (Contacts().Contains(g, number)) return CaptionIn(g, number);
  return QString::number(number);
}

// Export also uses a stranger's caption; the first group holding the number wins, in the order
// friends, black list, strangers.
QString TTntForm20::ExportPeerName(std::int32_t number) {
  using messagemanager::CaptionIn;
  for (ContactGroup g : {ContactGroup::Friends, ContactGroup::BlackList, ContactGroup::Strangers})
    if (Contacts().Contains(g, number)) return CaptionIn(g, number);
  return QString::number(number);
}

void TTntForm20::LoadConversation() {
  // Selecting the node below comes back here.
  if (busy_) return;
  const MSG_TABLE* table = TableOf(current_);
  if (!table) return;
  // Both guards stay up while the tree's current item and the table's rows change. The tree signal
  // would otherwise re-enter this method, and the table signal would preview in the middle of the
  // load.
  busy_ = true;
  loading_ = true;
  RichEdit981->Clear();
  TreeView1->setCurrentItem(current_);
  Rows->Load(table->number, LoginAccount.record.profile().nickname(), PeerName(table->number));
  const int count = Rows->rowCount();
  if (count > 0) {
    const QModelIndex last = Rows->index(count - 1, 0);
    // The newest row is last; it is selected and scrolled into view. For example, with 12 rows,
    // row 11 is selected.
    TntListView1->selectionModel()->setCurrentIndex(
        last, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    TntListView1->scrollToBottom();
  }
  // The keys go to the list: the arrows walk the messages, Delete deletes the chosen ones.
  TntListView1->setFocus();
  loading_ = false;
  busy_ = false;
  // The preview runs once, after the guards drop, for that same last row.
  if (count > 0)
    PreviewStoredMessage(Rows->SerialAt(count - 1));
  else
    RichEdit981->Clear();
}

void TTntForm20::PreviewStoredMessage(std::int32_t serialnum) {
  RichEdit981->Clear();
  // A serial number with no stored row leaves the preview empty.
  const std::optional<StoredMessage> row = StoredMessageAt(serialnum);
  if (!row) return;
  // The text and its emoticons only: the preview keeps its own font, size and colour.
  const MessageBody body = MessageBody::Read(row->body);
  RenderStyledText(body.text, *RichEdit981, body.emoticons, false);
}

void TTntForm20::TreeView1AfterSelectionChange() {
  if (Closing() || busy_) return;
  QTreeWidgetItem* node = TreeView1->currentItem();
  // Folder nodes have no table, so selecting one leaves the listed conversation as it is.
  if (!TableOf(node)) return;
  current_ = node;
  LoadConversation();
}

void TTntForm20::TntListView1AfterSelectionChange() {
  // The focused row decides the preview, not the whole selection; with no current row the preview
  // is cleared.
  if (Closing() || loading_) return;
  const QModelIndex focused = TntListView1->selectionModel()->currentIndex();
  if (focused.isValid())
    PreviewStoredMessage(Rows->SerialAt(focused.row()));
  else
    RichEdit981->Clear();
}

void TTntForm20::N3Click() {
  // Each selected row's stored message is deleted first; then all those rows leave the list in one
  // call.
  std::vector<int> rows;
  for (const QModelIndex& i : TntListView1->selectionModel()->selectedRows()) {
    // A row already gone from the table is still taken out of the list.
    DeleteStoredMessage(Rows->SerialAt(i.row()));
    rows.push_back(i.row());
  }
  if (rows.empty()) return;
  loading_ = true;
  Rows->RemoveRowsAt(std::move(rows));
  loading_ = false;
  // The preview then follows whichever row the table now has as current.
  TntListView1AfterSelectionChange();
}

// Maps the own node to query 4 and the friends, strangers and black-list folders to queries 1 to
// 3, each with a caption for the question. Any other node gives false and leaves the outputs
// untouched.
bool TTntForm20::GroupDeletion(const QTreeWidgetItem* node, QString* caption, int* query) const {
  if (node == ownNode_) {
    *caption = LoginAccount.record.profile().nickname();
    *query = 4;
    return true;
  }
  const int lines[3] = {kFriendsLine, kStrangersLine, kBlackListLine};
  const int queries[3] = {1, 2, 3};
  for (int i = 0; i < 3; ++i)
    if (node == groupNodes_[i]) {
      *caption = MessageLine(lines[i]);
      *query = queries[i];
      return true;
    }
  return false;
}

// Runs one of Form37's four queries, numbered from 1, with the own user number as ID. Returns
// false without Form37 or when ExecSQL returns a negative count; otherwise DBISAMTable4 is
// refreshed.
bool TTntForm20::RunGroupQuery(int query) {
  if (!Form37) return false;
  db::Query* const queries[4] = {&Form37->DBISAMQuery1, &Form37->DBISAMQuery2,
                                 &Form37->DBISAMQuery3, &Form37->DBISAMQuery4};
  // Only 1 to 4 are valid here, and GroupDeletion supplies no other value.
  db::Query& q = *queries[query - 1];
  q.ParamByName(QStringLiteral("ID")).SetAsInteger(OwnUserNumber());
  if (q.ExecSQL() < 0) return false;
  Form37->DBISAMTable4.Refresh();
  return true;
}

void TTntForm20::TntMenuItem3Click() {
  // The node is taken now: the question's loop lets the tree change meanwhile.
  QPointer<TTntForm20> self(this);
  QTreeWidgetItem* node = TreeView1->currentItem();
  if (!node) return;
  QString caption;
  int query = 0;
  if (GroupDeletion(node, &caption, &query)) {
    if (AskYesNo(nullptr, MessageLine(kDeleteQuestionLine), caption, kQuestionCountdown) != kYes)
      return;
    // A window closed or refilled while the question waited has other nodes now.
    if (!self || (node != ownNode_ && std::find(std::begin(groupNodes_), std::end(groupNodes_),
                                                node) == std::end(groupNodes_)))
      return;
    // When the table refused, the messages are all still there: so is the window.
    if (!RunGroupQuery(query)) return;
    // After a group query the table and preview are emptied. Strangers' nodes leave the tree only
    // for the own-account query and the strangers' query, and the strangers' query also collapses
    // that folder.
    Rows->Clear();
    RichEdit981->Clear();
    if (query == 4 || query == 2) RemoveContactNodes(ContactGroup::Strangers);
    if (query == 2) GroupNode(ContactGroup::Strangers)->setExpanded(false);
    return;
  }
  const MSG_TABLE* table = TableOf(node);
  if (!table) return;
  // A contact node's conversation is reloaded only when DeleteConversation returns more than zero.
  if (DeleteConversation(table->number) > 0) {
    current_ = node;
    LoadConversation();
  }
}

void TTntForm20::TntMenuItem1Click() {
  QTreeWidgetItem* selected = TreeView1->currentItem();
  // Export lists current_'s conversation, and only when the selected tree node is a contact node
  // as well.
  const MSG_TABLE* table = TableOf(current_);
  if (!table || !TableOf(selected)) return;
  const std::int32_t number = table->number;
  const QString ownName = LoginAccount.record.profile().nickname();
  const QString peerName = ExportPeerName(number);
  const std::optional<QString> chosen = AskExportFile(
      qobject_cast<QWidget*>(MainWindowObject()), MessageLine(kExportTitleLine), DesktopFolder());
  // A cancelled or empty choice exports nothing.
  if (!chosen || chosen->isEmpty()) return;
  // Only the Failed result shows a notice; any other result passes silently.
  if (ExportConversation(number, ExportFilePath(*chosen), ownName, peerName) ==
      ExportResult::Failed)
    ShowNoticeLine(kExportFailedLine);
}

void TTntForm20::closeEvent(QCloseEvent* e) {
  // TntFormClose: emptied and hidden; the window itself stays until it is freed.
  ClearMessageManager();
  e->accept();
}

void TTntForm20::customEvent(QEvent* e) {
  // Both the program's own language refresh and Qt's language change rewrite the group and header
  // texts.
  if (e->type() == LanguageRefreshEvent()) ShowTexts();
  TTntForm::customEvent(e);
}

void TTntForm20::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) ShowTexts();
  TTntForm::changeEvent(e);
}

bool TTntForm20::eventFilter(QObject* watched, QEvent* e) {
  if (watched == TreeView1->viewport() && e->type() == QEvent::MouseButtonPress) {
    // A right press selects the node under the mouse before its menu opens, so that the
    // menu's delete and export act on the contact the user pointed at.
    auto* m = static_cast<QMouseEvent*>(e);
    if (m->button() == Qt::RightButton)
      if (QTreeWidgetItem* node = TreeView1->itemAt(m->position().toPoint()))
        TreeView1->setCurrentItem(node);
  }
  // Delete on the table runs the same deletion as the menu item, and the key is consumed.
  if (watched == TntListView1 && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
    N3Click();
    return true;
  }
  return TTntForm::eventFilter(watched, e);
}

// Measures the long time format once per hour of the day at 58 minutes and 58 seconds and keeps
// the widest of those 24 texts.
int TTntForm20::TimeColumnWidth(const QWidget& view, const QLocale& locale) {
  const QFontMetrics metrics(view.font());
  const QString format = LongTimeFormat(locale);
  int widest = 0;
  for (int hour = 0; hour < 24; ++hour)
    widest = std::max(widest, metrics.horizontalAdvance(locale.toString(QTime(hour, 58, 58), format)));
  // A cell's text keeps the focus frame's margin on either side, and a pixel beyond it.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  // Example: widest text 60 and a focus margin of 2 give 60 + 2*3 + 2 = 68, so the floor of 70 is
  // used.
  return std::max(70, widest + 2 * margin + 2);
}
