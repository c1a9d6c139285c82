/*
 * Builds the user search results window: a bar of paging, refresh and custom-search buttons, four
 * picture buttons for the row commands, the online count, and below them the result grid with its
 * menu. Every row command works in two steps. First it copies the cursor row's number, nickname
 * and portrait into selected_ through CursorUser. Then it passes that copy to one of four static
 * actions, which do nothing for number 0 and otherwise call the matching role. Menu items use the
 * copy taken when the menu opened, because aboutToShow always runs before an item's queued
 * handler. ResultsWindow makes the window once and keeps it in TntForm9. FindUsers lists the first
 * page and shows the window.
 */
#include "client/search/resultswindow.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/contacts/addrequests.h"
#include "client/contacts/contactcommands.h"
#include "client/frames/searchframes.h"
#include "client/l10n/language.h"
#include "client/l10n/translateform.h"
#include "client/roles/callcontrol.h"
#include "client/roles/messagewindows.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/search/resultgrid.h"
#include "client/search/searchwindow.h"
#include "client/search/usersearch.h"
#include "client/session/session.h"
#include "client/ui/growtotext.h"
#include "client/ui/menuimages.h"
#include "client/ui/menupainter.h"
#include "client/ui/portraits.h"

// A guarded pointer: it turns null when the window is deleted, so ResultsWindow then makes a new
// window instead of handing out a freed one.
QPointer<TTntForm9> TntForm9;

namespace resultswindow_cpp {

// The size the window opens at, not a fixed size: the grid is stretched in the column layout and
// takes whatever height the bar leaves.
constexpr int kClientWidth = 579;
constexpr int kClientHeight = 310;
// Where the custom search window opens, from this window's top-left corner.
constexpr QPoint kCustomSearchOffset(110, 54);
// The search pictures of the four row commands.
constexpr int kAddFriendImage = 10;
constexpr int kSendMessageImage = 13;
constexpr int kViewProfileImage = 16;
constexpr int kVideoCallImage = 17;

// autoDefault is off, so a button does not become the one Enter presses just because it has focus.
QPushButton* TextButton(QWidget* parent, const char* name, const char* text, int width) {
  auto* b = vcl::named(new QPushButton(QString::fromUtf8(text), parent), name, "TElPopupButton");
  b->setFixedSize(width, 24);
  b->setAutoDefault(false);
  return b;
}

// A flat square button showing one picture of the search image list, picked by its index.
QToolButton* PictureButton(QWidget* parent, const char* name, int image) {
  auto* b = vcl::named(new QToolButton(parent), name, "TElGraphicButton");
  b->setFixedSize(24, 24);
  b->setAutoRaise(true);
  b->setIcon(QIcon(SearchImages().pixmap(image)));
  return b;
}

// The index picks from the search image list that BuildMenu gives the menu before any item is
// added.
QAction* MenuItem(QMenu* menu, const char* name, const char* caption, int image) {
  QAction* a = vcl::named(menu->addAction(QString::fromUtf8(caption)), name, "TTntMenuItem");
  SetImageIndex(a, image);
  return a;
}

// Empty when the custom search window has never been made or has been deleted, so paging then
// sends no area.
QString AreaName() {
  return TntForm23 ? TntForm23->TntComboBox1->currentText() : QString();
}

}  // namespace resultswindow_cpp

TTntForm9::TTntForm9(QWidget* parent) : TTntForm(QStringLiteral("TntForm9"), parent) {
  using namespace resultswindow_cpp;
  setWindowTitle(QString::fromUtf8("查找用户"));
  resize(kClientWidth, kClientHeight);

  TntButton1 = TextButton(this, "TntButton1", "上页", 60);
  TntButton2 = TextButton(this, "TntButton2", "下页", 60);
  TntButton3 = TextButton(this, "TntButton3", "刷新", 60);
  TntSpeedButton1 = TextButton(this, "TntSpeedButton1", "自定义查找", 84);
  // The bar has room to its right: a longer translation widens its button.
  for (QPushButton* b : {TntButton1, TntButton2, TntButton3, TntSpeedButton1}) GrowWithText(b);
  TntSpeedButton2 = PictureButton(this, "TntSpeedButton2", kAddFriendImage);
  TntSpeedButton3 = PictureButton(this, "TntSpeedButton3", kSendMessageImage);
  TntSpeedButton4 = PictureButton(this, "TntSpeedButton4", kVideoCallImage);
  TntSpeedButton5 = PictureButton(this, "TntSpeedButton5", kViewProfileImage);
  TntLabel1 = vcl::named(new QLabel(QString::fromUtf8("在线人数"), this), "TntLabel1", "TElLabel");
  TntStaticText1 = vcl::named(new QLabel(this), "TntStaticText1", "TTntStaticText");
  TntStaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  TntStaticText1->setTextFormat(Qt::PlainText);
  TntStaticText1->setFixedSize(64, 20);
  // Only the count known when the window is made; ShowOnlineCount keeps it current afterwards.
  TntStaticText1->setText(QString::number(Session.onlineUsers));

  DrawGrid1 = vcl::named(new ResultGrid(SearchResultPage(), this), "DrawGrid1", "TTntDrawGrid");
  // Its hint shows wherever the mouse rests on it: the cells have no hints of their own.
  DrawGrid1->setToolTip(QStringLiteral("Right Mouse Button"));
  // Runs at every paint. The flag list is always set. Portraits and main menu pictures are set
  // only while a main window exists; otherwise they stay null and the grid draws none of those
  // pictures.
  DrawGrid1->SetPictures([] {
    ResultGrid::Pictures p;
    p.flags = &SearchImages();
    // The main window lists the portraits when it is made.
    if (MainWindowObject()) {
      p.portraits = &ProgramPortraits().small;
      p.mainMenu = &MainMenuImages();
    }
    return p;
  });
  DrawGrid1->OnDblClick = [this] { DrawGrid1DblClick(); };

  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  bar->setSpacing(2);
  for (QWidget* w :
       std::initializer_list<QWidget*>{TntButton1, TntButton2, TntButton3, TntSpeedButton1})
    bar->addWidget(w);
  bar->addSpacing(8);
  for (QWidget* w : std::initializer_list<QWidget*>{TntSpeedButton2, TntSpeedButton3,
                                                    TntSpeedButton4, TntSpeedButton5})
    bar->addWidget(w);
  // The stretch pushes the label and the online count to the right edge of the bar.
  bar->addStretch(1);
  bar->addWidget(TntLabel1);
  bar->addWidget(TntStaticText1);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(bar);
  // Stretch factor 1: the grid takes all the height the bar does not need.
  column->addWidget(DrawGrid1, 1);

  // BuildMenu runs after DrawGrid1 exists, because it stores the menu in the grid's PopupMenu. It
  // runs before TntFormCreate, because that reads the items' texts.
  BuildMenu();

  connect(TntButton1, &QPushButton::clicked, this, &TTntForm9::TntButton1Click);
  connect(TntButton2, &QPushButton::clicked, this, &TTntForm9::TntButton2Click);
  connect(TntButton3, &QPushButton::clicked, this, &TTntForm9::TntButton3Click);
  connect(TntSpeedButton1, &QPushButton::clicked, this, &TTntForm9::TntSpeedButton1Click);
  connect(TntSpeedButton2, &QToolButton::clicked, this, &TTntForm9::TntSpeedButton2Click);
  connect(TntSpeedButton3, &QToolButton::clicked, this, &TTntForm9::TntSpeedButton3Click);
  connect(TntSpeedButton4, &QToolButton::clicked, this, &TTntForm9::TntSpeedButton4Click);
  connect(TntSpeedButton5, &QToolButton::clicked, this, &TTntForm9::TntSpeedButton5Click);
  // TntFormCreate comes last: it translates the finished form, then copies the translated menu
  // texts into the picture buttons' hints.
  TntFormCreate();
}

void TTntForm9::BuildMenu() {
  using namespace resultswindow_cpp;
  TntPopupMenu1 = vcl::named(new QMenu(this), "TntPopupMenu1", "TTntPopupMenu");
  SetMenuImages(TntPopupMenu1, &SearchImages());
  N1 = MenuItem(TntPopupMenu1, "N1", "加为好友", kAddFriendImage);
  // Separators get names too, like the items around them.
  TntPopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
  N3 = MenuItem(TntPopupMenu1, "N3", "发送消息", kSendMessageImage);
  N4 = MenuItem(TntPopupMenu1, "N4", "视频聊天", kVideoCallImage);
  TntPopupMenu1->addSeparator()->setObjectName(QStringLiteral("N5"));
  N6 = MenuItem(TntPopupMenu1, "N6", "查看资料", kViewProfileImage);
  DrawGrid1->PopupMenu = TntPopupMenu1;
  connect(TntPopupMenu1, &QMenu::aboutToShow, this, &TTntForm9::TntPopupMenu1Popup);
  // After the menu has closed: a command may open a window or ask a question.
  connect(N1, &QAction::triggered, this, &TTntForm9::N1Click, Qt::QueuedConnection);
  connect(N3, &QAction::triggered, this, &TTntForm9::N3Click, Qt::QueuedConnection);
  connect(N4, &QAction::triggered, this, &TTntForm9::N4Click, Qt::QueuedConnection);
  connect(N6, &QAction::triggered, this, &TTntForm9::N6Click, Qt::QueuedConnection);
}

void TTntForm9::TntFormCreate() {
  TranslateNewForm(this);
  TakeHintsFromMenu();
}

void TTntForm9::TakeHintsFromMenu() {
  const std::pair<QToolButton*, QAction*> hints[] = {
      {TntSpeedButton2, N1}, {TntSpeedButton3, N3}, {TntSpeedButton4, N4}, {TntSpeedButton5, N6}};
  // Called again at every language change, so the hints follow the menu's current texts.
  for (const auto& [button, item] : hints) button->setToolTip(item->text());
}

void TTntForm9::ShowPage() {
  const int count = SearchResultPage().count;
  // The heading row is counted. For example, 3 results give 4 rows. A count of 0 or less gives 2
  // rows: the heading and one empty row.
  DrawGrid1->SetRowCount(count > 0 ? count + 1 : 2);
  // Only the minimized flag is cleared, so a maximized window stays maximized.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  // Repaints even when the row count is unchanged, because the cells are drawn from the page and a
  // new page can have the same count.
  DrawGrid1->viewport()->update();
}

void TTntForm9::ShowOnlineCount(int count) {
  TntStaticText1->setText(QString::number(count));
}

SelectedUser TTntForm9::CursorUser() const {
  const SearchPage& page = SearchResultPage();
  // Grid row 1 is the first result, so grid row 1 reads rows[0].
  const int result = DrawGrid1->Row() - 1;
  // On an empty page the cursor sits on the empty row 1, which gives result 0. Since count is 0,
  // this returns a default user with number 0, which every action ignores.
  if (page.count <= 0 || result < 0 || result >= page.count) return {};
  const SearchResultRow& row = page.rows[static_cast<size_t>(result)];
  return {row.userID(), row.nickname(), row.portrait()};
}

void TTntForm9::SelectCursorRow() {
  selected_ = CursorUser();
}

void TTntForm9::TntButton1Click() {
  UserSearch::List(UserSearch::kPreviousPage, resultswindow_cpp::AreaName());
}

void TTntForm9::TntButton2Click() {
  UserSearch::List(UserSearch::kNextPage, resultswindow_cpp::AreaName());
}

// Refresh lists the first page again, using the current filter and area.
void TTntForm9::TntButton3Click() {
  FindUsers();
}

void TTntForm9::TntSpeedButton1Click() {
  TTntForm23* search = CustomSearchWindow();
  // With the window at (200, 100), the custom search opens at (310, 154).
  search->move(pos() + resultswindow_cpp::kCustomSearchOffset);
  search->show();
  search->raise();
  search->activateWindow();
}

void TTntForm9::TntSpeedButton2Click() {
  // The picture buttons read the cursor row at the moment of the click. The menu items instead use
  // the row taken when the menu opened.
  SelectCursorRow();
  AddFriend(selected_);
}

void TTntForm9::TntSpeedButton3Click() {
  SelectCursorRow();
  SendMessage(selected_);
}

void TTntForm9::TntSpeedButton4Click() {
  SelectCursorRow();
  VideoCall(selected_);
}

void TTntForm9::TntSpeedButton5Click() {
  SelectCursorRow();
  ViewProfile(selected_);
}

// The menu's commands act on the row as it was when the menu opened: a page that arrives
// while it is open cannot give one user's number another user's name.
void TTntForm9::TntPopupMenu1Popup() {
  SelectCursorRow();
}

// Runs queued, after the menu has closed, on the user that TntPopupMenu1Popup copied.
void TTntForm9::N1Click() {
  AddFriend(selected_);
}

void TTntForm9::N3Click() {
  SendMessage(selected_);
}

void TTntForm9::N4Click() {
  VideoCall(selected_);
}

void TTntForm9::N6Click() {
  ViewProfile(selected_);
}

void TTntForm9::DrawGrid1DblClick() {
  SelectCursorRow();
  SendMessage(selected_);
}

void TTntForm9::AddFriend(const SelectedUser& user) {
  // Number 0 means no user, for example on an empty page, so nothing is sent.
  if (user.number != 0) Role<AddRequests>::Get().RequestAddFriend(user.number);
}

void TTntForm9::SendMessage(const SelectedUser& user) {
  if (user.number != 0)
    Role<MessageWindows>::Get().OpenChatWindow(user.number, user.nickname, user.portrait);
}

void TTntForm9::VideoCall(const SelectedUser& user) {
  if (user.number != 0) Role<CallControl>::Get().StartVideoCall(user.number, user.nickname);
}

void TTntForm9::ViewProfile(const SelectedUser& user) {
  if (user.number == 0) return;
  ContactCommands& contacts = Role<ContactCommands>::Get();
  // The contact is made current first; ShowContactProfile is given no number of its own.
  contacts.SetCurrentContact(user.number);
  contacts.ShowContactProfile();
}

// The grid's cells and heading are drawn by the program, so new texts appear only after these
// repaints. Every other custom event goes on to the base form.
void TTntForm9::customEvent(QEvent* e) {
  if (e->type() == LanguageRefreshEvent()) {
    DrawGrid1->horizontalHeader()->viewport()->update();
    DrawGrid1->viewport()->update();
    return;
  }
  TTntForm::customEvent(e);
}

void TTntForm9::changeEvent(QEvent* e) {
  // The menu texts have been translated again by now, so the hints are copied afresh; the event
  // still reaches the base form.
  if (e->type() == QEvent::LanguageChange) TakeHintsFromMenu();
  TTntForm::changeEvent(e);
}

TTntForm9* ResultsWindow() {
  // Made without a parent, so it is a top-level window with its own task-bar entry.
  if (!TntForm9) TntForm9 = new TTntForm9;
  return TntForm9;
}

void FindUsers() {
  // The state is read before the listing is sent. If the send fails and the connection closes, the
  // window is still shown when the user was logged in at the start.
  const bool loggedIn = Session.state.load() == SessionLoggedIn;
  UserSearch::List(UserSearch::kFirstPage,
                   resultswindow_cpp::AreaName());  // line 95 when not logged in
  // Also after a failed send: the closed connection's handling has run by then.
  if (loggedIn) ResultsWindow()->show();
}
