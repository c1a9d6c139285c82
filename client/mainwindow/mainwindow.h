#pragma once
// The main window: a narrow, always-on-top window without a title bar, framed in two
// colours of its own, with a caption bar (drag area, hide and close buttons), a tool bar, the
// contact bar and three rows of buttons; it docks at a screen edge (docking.h). It also holds
// the timer pool that drives most periodic work, the portrait lists, the application-wide
// message hook and the program's close handling.
#include <QPointer>
#include <QTimer>

#include <memory>

#include "client/mainwindow/docking.h"
#include "client/mainwindow/skins.h"

#include "client/seam/timerpool.h"
#include "client/store/settings.h"
#include "client/store/systemini.h"
#include "client/ui/menuimages.h"
#include "client/ui/portraits.h"
#include "platform/vcl/form.h"
#include "platform/vcl/imagelist.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QFrame;
class QBuffer;
class QEnterEvent;
class QKeyEvent;
class QMouseEvent;
class QWheelEvent;
class TmxOutlookBar;
class TmxOutlookBarHeader;
class TOutlookButton;
class ContactBarView;
class DebugWordRecognizer;
class TQvPanel;
class MainMenuFirstLevel;
namespace vcl {
class TrayIcon;
}
namespace net {
class NameLookup;
class ServerSocket;
class UdpSocket;
}
class PingWatchdog;
class ServerSession;

class TTntForm1 : public vcl::TTntForm {
  Q_OBJECT
 public:
  explicit TTntForm1(QWidget* parent = nullptr);
  ~TTntForm1() override;

  // The creation handler; the constructor runs it.
  void FormCreate();
  // The close request: returns whether the window may close now.
  bool FormCloseQuery();
  // The close, in its order; safe after a partial start-up.
  void FormClose();
  void FormShow() {}

  void RxTimerEvent0Timer(QObject* sender);   // shows the login dialog
  void RxTimerEvent1Timer(QObject* sender);   // closes the window when quitting
  void RxTimerEvent11Timer(QObject* sender);  // status menu
  // The other items belong to features, which put their work into the timer work by item
  // number (features.h); these handlers run it.
  void RxTimerEvent2Timer(QObject* sender) { RunTimerItem(2, sender); }    // remote desktop
  void RxTimerEvent3Timer(QObject* sender) { RunTimerItem(3, sender); }    // dials the peer
  void RxTimerEvent4Timer(QObject* sender) { RunTimerItem(4, sender); }    // remote video
  void RxTimerEvent5Timer(QObject* sender) { RunTimerItem(5, sender); }    // hole punching
  void RxTimerEvent6Timer(QObject* sender);  // auto-hide of the docked window
  void RxTimerEvent7Timer(QObject* sender) { RunTimerItem(7, sender); }    // unread flashing
  void RxTimerEvent8Timer(QObject* sender);  // housekeeping, each second
  void RxTimerEvent9Timer(QObject* sender) { RunTimerItem(9, sender); }    // contact menu
  void RxTimerEvent10Timer(QObject* sender) { RunTimerItem(10, sender); }  // countdowns, notices
  void RxTimerEvent12Timer(QObject* sender) { RunTimerItem(12, sender); }  // keep-alive
  void RxTimerEvent13Timer(QObject* sender) { RunTimerItem(13, sender); }  // peer connect
  void RxTimerEvent14Timer(QObject* sender) { RunTimerItem(14, sender); }  // wizard
  void RxTimerEvent15Timer(QObject* sender) { RunTimerItem(15, sender); }  // login time-out
  void RxTimerEvent16Timer(QObject* sender) { RunTimerItem(16, sender); }  // peer probes
  // The work of item `index`; an item whose feature is not installed does nothing, and a
  // one-shot item switches itself off.
  void RunTimerItem(int index, QObject* sender);
  // WM_QUERYENDSESSION: the session may end (answers 1).
  int WMQueryEndSession();
  // WM_FREE_FORM: frees a per-contact window that asked for it (answers 1).
  int FreeFormRequested(QObject* window);
  // WM_HOTKEY: F7 shows the debug log window, any other key hides it.
  void WMHotKey(unsigned virtualKey);

  // The frame (mainframe.cpp).
  // Paints the two-colour frame again and gives the caption panels the frame's inner colour.
  void PaintMainFrame();
  void ElGraphicButton1Click();  // hide (minimise when the desktop has no tray)
  void ElGraphicButton2Click();  // close
  // Shows the window unless the registration wizard or the login dialog is open.
  void ShowMainWindow();
  // Without a system tray the window keeps a task-bar entry (and minimises instead of
  // hiding), so that it can always be found again; with one it is a tool window.
  void ApplyTrayPresence();
  // The docking state from the loaded placement: topmost, docked and side, and slid out at
  // once when docked (a step of the initialisation).
  void InitDockState();
  DockState* GetDockState() const { return Docking.GetDockState(); }
  // What the frame's edges and corners are at `pos` (window coordinates): a sizing result,
  // or HTCLIENT inside; the docking rules are applied.
  int FrameHitTest(QPoint pos);

  // The message map (messagemap.cpp): the private messages by number. Those whose work
  // belongs to other features run what those features put in Features().messages.
  void PeerPlayersChanged(win::AppMessage& m);
  void PeerConnectFailed(win::AppMessage& m);
  void PeerChatReceived(win::AppMessage& m);
  void PeerAudioReceived(win::AppMessage& m);
  void PeerVideoReceived(win::AppMessage& m);
  void PeerCommandReceived(win::AppMessage& m);
  void EndCallMedia(win::AppMessage& m);
  void PeerDataReceived(win::AppMessage& m);

  // The application's message hook (messagehook.cpp): sees every event of the program,
  // before it is delivered, and never consumes one.
  void ApplicationEvents1Message(QObject* receiver, QEvent* event);
  // The application lost the focus: the emoticon palette and the custom search window hide.
  void ApplicationEvents1Deactivate();
  void SpeedButton5MouseUp(Qt::MouseButton button);
  void ElToolButton1Click();
  void ElToolButton2Click() {}
  // The language menu (Language1): the three languages; Korean and Japanese do nothing.
  void ChineseSimplified1Click();
  void ChineseTraditional1Click();
  void English1Click();
  void Korean1Click() {}
  void Japanese1Click() {}
  // The main menu (mainmenu.cpp): every command of TntPopupMenu1.
  void N46Click();  // online upgrade
  void N4Click();   // change of user (accountswitch.cpp)
  void N5Click();   // registration wizard (accountswitch.cpp)
  void N7Click();   // own profile
  void N8Click();   // system settings
  void N13Click();  // choose a skin
  void N52Click();  // remove the skin
  void Color1Click(QAction* sender);
  void N51Click();  // device wizard
  void N37Click();  // call window
  void N47Click();  // the web pages of the help menu
  void N48Click();
  void N49Click();
  void N50Click();  // about
  void N12Click();  // exit
  void SpeedButton1Click();  // the chat site
  void SpeedButton2Click();  // the home page
  void QvSpeedButton2Click();  // the message centre
  void QvSpeedButton1Click();  // find users (the search feature)
  void QvSpeedButton3MouseUp(Qt::MouseButton button);  // the status menu
  // Color1 from the scheme names, the one at `index` activated.
  void BuildColorSchemeMenu(const QStringList& names, int index);
  // Whether the account may not be left now: a question box, the wizard or the login
  // dialog is open, a login waits for its answer, or a call is up or being set up.
  bool AccountSwitchRefused() const;
  void ApplicationEvents1Idle() {}
  void ApplicationEvents1Activate() {}

  // The server socket's data event: the only reader of the server connection.
  void WSocket1DataAvailable();

  // The server session's events (sessionevents.cpp).
  void WSocket1SessionConnected(int error = 0);
  // Also the end of a SOCKS error or a background error: the socket reports both as closed().
  void WSocket1SessionClosed(int error = 0);
  // One 200 ms step of the tray animation while the icons cycle: drives the connect phases.
  // Tests call it by hand (with cycleByHand set, no timer does).
  void CoolTrayIcon1Cycle();
  void CoolTrayIcon1Click();
  void CoolTrayIcon1DblClick();
  void CoolTrayIcon1MouseDown(const QPoint& globalPos);
  // The status menu: online, invisible, away, offline.
  void N88Click();
  void N17Click();
  void N15Click();
  void N19Click();
  // WM_SEND_PENDING: sends the pending login or registration frame (answers 1).
  int SendPendingFrame();
  // WM_SERVER_REACHABLE: the watchdog found the server after a loss.
  void ServerReachable();
  // WM_HANGUP_DONE: a call has been torn down.
  void HangUpDone();
  // Timer1: the call set-up ran out of time (the work its time-out runs, callcomponents.h).
  void Timer1Timer();
  // The tray icon's connect animation (TrayCycle, every 200 ms unless cycleByHand).
  void SetCycleIcons(bool on);
  bool CycleIcons() const { return cycleIcons_; }
  // Starts the watchdog with the pinger of this machine (or the one given, for tests).
  void StartWatchdog(std::unique_ptr<PingWatchdog> watchdog = nullptr);
  void StopWatchdog();
  // Puts a lookup of the server's host name in place (the window takes it; tests give one
  // with a resolver of their own).
  void SetServerLookup(net::NameLookup* lookup);

  // Windows that may ask to be freed through WM_FREE_FORM (the per-contact windows).
  void RegisterFreeableForm(QWidget* w);

  TQVTimerItem* timerItem(int index) const;

  // The close after a call has been torn down: the program still ends when no call media
  // run that would arm timer item 1 themselves.
  bool CallMediaRunning() const { return callMediaRunning_; }
  void SetCallMediaRunning(bool on) { callMediaRunning_ = on; }

  // Components.
  TQVTimerPool* LMDTimerPool1 = nullptr;
  net::ServerSocket* WSocket1 = nullptr;  // the connection to the server (the session's)
  // The call feature's, made for this window at the end of its creation (callcomponents.h).
  net::UdpSocket* NMUDP1 = nullptr;  // registration with the server, hole punching
  QTimer* Timer1 = nullptr;          // the call set-up timer
  // The program's portraits, which this window lists from face.ini when it is made.
  vcl::TImageList& ImageList1 = ProgramPortraits().online;
  vcl::TImageList& ImageList2 = ProgramPortraits().offline;
  vcl::TImageList& ImageList3 = ProgramPortraits().away;
  vcl::TImageList& ImageList9 = ProgramPortraits().small;
  QFrame* ElPanel1 = nullptr;
  QLabel* ElPanel2 = nullptr;
  QFrame* ElPanel3 = nullptr;
  QToolButton* ElGraphicButton1 = nullptr;
  QToolButton* ElGraphicButton2 = nullptr;
  QFrame* ElToolBar1 = nullptr;
  QToolButton* ElToolButton1 = nullptr;
  QToolButton* ElToolButton2 = nullptr;
  TmxOutlookBar* mxOutlookBar1 = nullptr;
  TmxOutlookBarHeader* Header1 = nullptr;  // friends
  TmxOutlookBarHeader* Header2 = nullptr;  // strangers
  TmxOutlookBarHeader* Header3 = nullptr;  // black list
  TOutlookButton* Button1 = nullptr;       // the form's sample contact button, never shown
  std::unique_ptr<ContactBarView> ContactBar;  // the contact groups shown in mxOutlookBar1
  TQvPanel* QvPanel1 = nullptr;  // the three rows of buttons at the bottom
  TQvPanel* QvPanel2 = nullptr;
  TQvPanel* QvPanel3 = nullptr;
  TQvPanel* QvPanel4 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QToolButton* SpeedButton2 = nullptr;
  QToolButton* SpeedButton5 = nullptr;
  QToolButton* QvSpeedButton1 = nullptr;
  QToolButton* QvSpeedButton2 = nullptr;
  QToolButton* QvSpeedButton3 = nullptr;
  QMenu* TntPopupMenu1 = nullptr;  // the main menu, also the tray icon's
  QMenu* Language1 = nullptr;
  QAction* ChineseSimplified1 = nullptr;
  QAction* ChineseTraditional1 = nullptr;
  QAction* English1 = nullptr;
  QAction* Korean1 = nullptr;
  QAction* Japanese1 = nullptr;
  QAction *N45 = nullptr, *N46 = nullptr, *N3 = nullptr, *N4 = nullptr, *N5 = nullptr;
  QAction *N6 = nullptr, *N7 = nullptr, *N8 = nullptr, *N13 = nullptr, *N52 = nullptr;
  QMenu* Color1 = nullptr;  // the skin's colour schemes
  QAction *N51 = nullptr, *N37 = nullptr, *N9 = nullptr;
  QMenu* N10 = nullptr;  // help
  QAction *N47 = nullptr, *N48 = nullptr, *N49 = nullptr, *N50 = nullptr;
  QAction *N11 = nullptr, *N12 = nullptr;
  // The main menu's pictures, which other windows' menus show too.
  vcl::TImageList& ImageList4 = MainMenuImages();
  vcl::TImageList ImageList8{QSize(16, 16)};  // the languages' flags
  MainWindowSkins Skins;                      // the skin, its schemes and ElStringPool1
  std::unique_ptr<MainMenuFirstLevel> FirstLevelPainter;
  // The message lines of the current language, as hidden text. It is made when first asked
  // for, with the lines then in force: laying out the hundred lines is no part of a start.
  QPlainTextEdit* Memo1();
  // A language's message lines, for the hidden text once it exists.
  void ShowMessageLines(const QStringList& lines);
  vcl::TrayIcon* CoolTrayIcon1 = nullptr;
  vcl::TImageList ImageList7{QSize(16, 16)};  // the tray icon's animation
  bool cycleByHand = false;                    // tests step the animation themselves
  QMenu* TntPopupMenu2 = nullptr;              // the status menu
  QAction* N88 = nullptr;
  QAction* N17 = nullptr;
  QAction* N15 = nullptr;
  QAction* N19 = nullptr;
  QTimer* TrayCycle = nullptr;                 // the connect animation's steps
  // The server session, which the session feature makes as the window's creation ends; it
  // owns the socket WSocket1, the lookup and the watchdog, and goes with the window.
  ServerSession* Server = nullptr;

  // Start-up resources; each is released at the close only when it was acquired.
  // bar.bmp, the main menu's strip: read when first asked for (the menu's first drawing).
  const QImage& MenuBackground();
  std::unique_ptr<QBuffer> BlobStream;  // shared by readers of user-table blobs
  WindowPlacement Placement;            // as loaded; `loaded` false until then
  MainWindowDocking Docking{this};      // docking, sliding and auto-hide
  SystemIni* SystemIniReader = nullptr;  // the store's reader (LoadSystemIni), while loaded
  bool initialized = false;             // the initialisation ran to its end

 protected:
  bool appMessage(win::AppMessage& m) override;
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void changeEvent(QEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildComponents();
  void BuildMainMenu();
  // The socket closed, the session reset, the options back to their defaults and no account
  // loaded (change of user and registration wizard).
  void LeaveAccount();
  void BuildFrame();
  void InstallMessageHook();
  void FullScreenKeys(const QKeyEvent& key);
  void RepaintClickedContact();
  void ScrollContactBar(const QWheelEvent& wheel);
  void BuildSessionComponents();
  void AttachServerSession();
  void AddTimerItems();
  void RunItemHandler(int index, QObject* sender);
  // Close steps for what the initialisation acquired (tables, placement, system.ini).
  void CloseTables();
  void SavePlacement();
  void ReleaseStartupResources();
  bool closing_ = false;
  bool closed_ = false;
  bool callMediaRunning_ = false;
  bool cycleIcons_ = false;
  int cycleIndex_ = 0;
  QPoint trayMouseDown_;
  QList<QPointer<QWidget>> freeable_;
  int hookId_ = 0;
  QImage menuBackground_;            // MenuBackground once read
  bool menuBackgroundRead_ = false;  // read, or released at the close
  QPlainTextEdit* memo1_ = nullptr;  // Memo1, once asked for
  std::unique_ptr<DebugWordRecognizer> debugWord_;  // made with the word setting on first use
  // A resize by the frame's edge that the window manager does not run for us.
  int resizeEdge_ = HTNOWHERE;
  QPoint resizeFrom_;
  QRect resizeStart_;
};

extern QPointer<TTntForm1> TntForm1;
