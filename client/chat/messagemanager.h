#pragma once
// The message manager (TTntForm20, "消息管理器", one window of its own, made on first use):
// the stored conversations of the own account in a tree (the own account, under it the
// friends, strangers and black list, under those the contacts), the selected contact's
// messages in a list, one message in the preview; a conversation exported to a text file,
// and messages deleted: the selected ones, a contact's, a group's or the whole account's.
//
// The chat-history command fills the tree (chathistory.h). Every contact node has its
// MSG_TABLE (the contact's number and the node's text); the own node and the group nodes
// have none. Main thread only.
#include <QLocale>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <map>

#include "client/contacts/contactview.h"
#include "platform/vcl/form.h"

class ConversationList;
class QAction;
class QMenu;
class QSplitter;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
namespace richedit {
class RichEdit;
}

struct MSG_TABLE {
  std::int32_t number = 0;
  QString caption;  // number + "(" + name + ")"
};

class TTntForm20 : public vcl::TTntForm {
  Q_OBJECT
 public:
  static constexpr int kMaxPreviewChars = 600;
  static constexpr int kTreeMinWidth = 172;
  static constexpr int kFirstHeaderLine = 13;  // the list's four column headers: 13 to 16
  static constexpr int kExportTitleLine = 17;
  static constexpr int kFriendsLine = 47;
  static constexpr int kStrangersLine = 48;
  static constexpr int kBlackListLine = 49;
  static constexpr int kExportFailedLine = 82;
  static constexpr int kDeleteQuestionLine = 86;
  static constexpr int kQuestionCountdown = 120;
  // The width of the list's time column: its usual 70 pixels, or what the widest time of the
  // day takes in `locale`'s long time format ("下午12:59:59" under zh_TW) in `view`'s font,
  // so that no time is cut short.
  static int TimeColumnWidth(const QWidget& view, const QLocale& locale);
  static constexpr int kYes = 6;
  // What a node shows when it is no portrait (Qt::UserRole of a node holds its picture).
  static constexpr int kFolderPicture = -1;
  static constexpr int kStrangerPicture = -2;

  TTntForm20();
  ~TTntForm20() override;

  // The fixed nodes' texts and pictures, the menus, the translation, font and column headers.
  void TntFormCreate();

  QTreeWidgetItem* OwnNode() const { return ownNode_; }
  QTreeWidgetItem* GroupNode(ContactGroup g) const;
  // The own node: its text and the own portrait.
  void SetOwnNode(const QString& text, int portrait);
  // A contact node under the group's node, with its MSG_TABLE; `picture` a portrait index or
  // kStrangerPicture.
  QTreeWidgetItem* AddContactNode(ContactGroup g, std::int32_t number, const QString& name,
                                  int picture);
  const MSG_TABLE* TableOf(const QTreeWidgetItem* node) const;
  const std::map<QTreeWidgetItem*, MSG_TABLE>& Tables() const { return tables_; }
  // The contact node whose conversation the list shows.
  QTreeWidgetItem* CurrentContactNode() const { return current_; }
  void SetCurrentContactNode(QTreeWidgetItem* node) { current_ = node; }

  // Empties the tree's groups, the list and the preview, and frees every MSG_TABLE.
  void ClearMessageManager();
  // Lists the conversation of the current contact node, its last row selected and previewed.
  void LoadConversation();
  // Shows the stored message `serialnum` in the preview, in the preview's own font.
  void PreviewStoredMessage(std::int32_t serialnum);
  // The name shown for the contact's messages in the list: a friend's or a black-listed
  // user's button caption, else the number.
  static QString PeerName(std::int32_t number);
  // The name in an exported file: the same, a stranger's caption too.
  static QString ExportPeerName(std::int32_t number);

  // A node of the tree became the selected one.
  void TreeView1AfterSelectionChange();
  // The list's focused row changed.
  void TntListView1AfterSelectionChange();
  // The list's menu (also the Delete key): the selected rows go, without a question.
  void N3Click();
  // The tree's menu: delete the messages of the selected node.
  void TntMenuItem3Click();
  // The tree's menu: export the current conversation.
  void TntMenuItem1Click();

  // Once the program closes, selection changes are ignored.
  static void SetClosing(bool closing);
  static bool Closing();

  QSplitter* Splitter1 = nullptr;  // tree | list and preview
  QSplitter* Splitter2 = nullptr;  // list / preview
  QTreeWidget* TreeView1 = nullptr;
  QTableView* TntListView1 = nullptr;
  ConversationList* Rows = nullptr;
  richedit::RichEdit* RichEdit981 = nullptr;
  QMenu* TntPopupMenu1 = nullptr;  // the list's
  QAction* N1 = nullptr;
  QAction* N2 = nullptr;
  QAction* N3 = nullptr;
  QMenu* TntPopupMenu2 = nullptr;  // the tree's
  QAction* TntMenuItem1 = nullptr;
  QAction* TntMenuItem2 = nullptr;
  QAction* TntMenuItem3 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void customEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void MakeControls();
  void MakeMenus();
  void ShowTexts();
  // Removes the contact nodes under the group's node and their MSG_TABLEs.
  void RemoveContactNodes(ContactGroup g);
  // Runs one of the database module's group queries for the own account; false on failure.
  static bool RunGroupQuery(int query);
  // The node's question (its caption) and query for deleting all its messages; false for a
  // contact node.
  bool GroupDeletion(const QTreeWidgetItem* node, QString* caption, int* query) const;

  QTreeWidgetItem* ownNode_ = nullptr;
  QTreeWidgetItem* groupNodes_[3] = {};
  std::map<QTreeWidgetItem*, MSG_TABLE> tables_;
  QTreeWidgetItem* current_ = nullptr;
  bool busy_ = false;
  bool loading_ = false;
};

extern QPointer<TTntForm20> TntForm20;
// The message manager, made when missing (and then freed once hidden, like every window made
// on demand).
TTntForm20* MessageManager();
