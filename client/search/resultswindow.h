#pragma once
// The search results window (TTntForm9, "查找用户"): the page of found users in a grid, the
// paging and refresh buttons, the custom search, the online count, and the commands on the
// cursor's row (add as friend, send message, video call, view profile) from picture buttons
// and the grid's menu. Made on first use without an owner (its own task-bar entry) and freed
// by the main window's housekeeping once hidden; the page itself lives outside it.
#include <QPointer>
#include <QString>
#include <cstdint>

#include "platform/vcl/form.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class ResultGrid;

// The user a row command acts on, taken from one row at one moment, so that its number,
// nickname and portrait always belong together.
struct SelectedUser {
  std::int32_t number = 0;  // 0: no user (an empty page)
  QString nickname;
  int portrait = 0;
};

class TTntForm9 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm9(QWidget* parent = nullptr);

  QPushButton* TntButton1 = nullptr;       // "上页"
  QPushButton* TntButton2 = nullptr;       // "下页"
  QPushButton* TntButton3 = nullptr;       // "刷新"
  QPushButton* TntSpeedButton1 = nullptr;  // "自定义查找"
  QToolButton* TntSpeedButton2 = nullptr;  // add as friend
  QToolButton* TntSpeedButton3 = nullptr;  // send message
  QToolButton* TntSpeedButton4 = nullptr;  // video call
  QToolButton* TntSpeedButton5 = nullptr;  // view profile
  QLabel* TntLabel1 = nullptr;             // "在线人数"
  QLabel* TntStaticText1 = nullptr;        // the online count
  ResultGrid* DrawGrid1 = nullptr;
  QMenu* TntPopupMenu1 = nullptr;
  QAction* N1 = nullptr;  // "加为好友"
  QAction* N3 = nullptr;  // "发送消息"
  QAction* N4 = nullptr;  // "视频聊天"
  QAction* N6 = nullptr;  // "查看资料"

  // A page arrived: the grid gets its rows, and the window comes to the front.
  void ShowPage();
  void ShowOnlineCount(int count);
  // The user of the cursor's row, or none when the page is empty.
  SelectedUser CursorUser() const;
  // The selected number: the user the last command or menu opening took.
  std::int32_t SelectedNumber() const { return selected_.number; }

  void TntFormCreate();
  void TntButton1Click();
  void TntButton2Click();
  void TntButton3Click();
  void TntSpeedButton1Click();
  void TntSpeedButton2Click();
  void TntSpeedButton3Click();
  void TntSpeedButton4Click();
  void TntSpeedButton5Click();
  void TntPopupMenu1Popup();
  void N1Click();
  void N3Click();
  void N4Click();
  void N6Click();
  void DrawGrid1DblClick();

 protected:
  // Repaints the grid once every window carries the new language.
  void customEvent(QEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void BuildMenu();
  // The picture buttons' hints follow the menu's (translated) texts.
  void TakeHintsFromMenu();
  void SelectCursorRow();
  static void AddFriend(const SelectedUser& user);
  static void SendMessage(const SelectedUser& user);
  static void VideoCall(const SelectedUser& user);
  static void ViewProfile(const SelectedUser& user);

  SelectedUser selected_;
};

extern QPointer<TTntForm9> TntForm9;

// The results window, made when there is none.
TTntForm9* ResultsWindow();

// The main window's find button: the first page of the filtered listing (the filter and the
// area of the custom search window), then the results window shown. Line 95 and nothing
// else while not logged in.
void FindUsers();
