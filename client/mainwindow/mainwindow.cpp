#include "client/mainwindow/mainwindow.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>

#include <cmath>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/calls/callcomponents.h"
#include "client/callwindow/callwindow.h"
#include "client/callwindow/fullscreenwindow.h"
#include "client/contacts/contactbarsetup.h"
#include "client/contacts/contactbarui.h"
#include "client/contacts/contactbarview.h"
#include "client/l10n/language.h"
#include "client/roles/callcontrol.h"
#include "client/roles/contactlists.h"
#include "client/seam/features.h"
#include "client/seam/mainwindowparts.h"
#include "client/seam/role.h"
#include "client/search/searchwindow.h"
#include "client/session/loginwindow.h"
#include "client/session/pingwatchdog.h"
#include "client/store/appstate.h"
#include "client/store/databasemodule.h"
#include "client/store/programfolder.h"
#include "client/ui/debuglogwindow.h"
#include "client/ui/debugword.h"
#include "client/ui/menupainter.h"
#include "client/ui/portraits.h"
#include "client/ui/windowplacement.h"
#include "platform/net/serversocket.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "platform/vcl/application.h"
#include "platform/vcl/desktop.h"
#include "platform/vcl/picturefile.h"
#include "platform/vcl/trayicon.h"
#include "platform/win/codepage.h"

QPointer<TTntForm1> TntForm1;

namespace {

// The main window's timer items: index, period in milliseconds.
constexpr struct {
  std::uint16_t index, ms;
} kTimerItems[] = {
    {0, 100},  {1, 1800}, {2, 500},  {3, 200},   {4, 200},  {5, 1000}, {6, 100},   {7, 300},  {8, 1000},
    {9, 400},  {10, 100}, {11, 1600}, {12, 55000}, {13, 100}, {14, 200}, {15, 28000}, {16, 100},
};

}  // namespace

TTntForm1::TTntForm1(QWidget* parent)
    : TTntForm(QStringLiteral("TntForm1"), parent,
               Qt::Window | Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  TntForm1 = this;
  BuildComponents();
  FormCreate();
  InstallMessageHook();
  Role<ContactLists>::Get().ShowIn(ContactBar.get());
  Role<ContactBarUi>::Get().Attach({this, mxOutlookBar1, ContactBar.get(), QvSpeedButton2,
                                    QvSpeedButton1, CoolTrayIcon1, &ImageList1, &ImageList7,
                                    timerItem(9), [this] { return CycleIcons(); }});
}

TTntForm1::~TTntForm1() {
  if (!closed_) FormClose();
  if (hookId_ != 0)
    if (auto* app = vcl::Application::instance()) app->removeHook(hookId_);
  Role<ContactBarUi>::Get().Detach();
  Role<ContactLists>::Get().ShowIn(nullptr);
}

void TTntForm1::BuildComponents() {
  setWindowTitle(QStringLiteral("Tolbrin"));
  LMDTimerPool1 = new TQVTimerPool(this);
  LMDTimerPool1->setObjectName(QStringLiteral("LMDTimerPool1"));
  // The desktop session is ending: the session manager asks the program as Windows would.
  connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { WMQueryEndSession(); });

  BuildFrame();

  TntPopupMenu1 = vcl::named(new QMenu(this), "TntPopupMenu1", "TTntPopupMenu");
  CoolTrayIcon1 = vcl::named(new vcl::TrayIcon(this), "CoolTrayIcon1", "TCoolTrayIcon");
  BuildMainMenu();
  // The session's components connect to the tray icon, so they come last.
  BuildSessionComponents();

  connect(ElGraphicButton1, &QToolButton::clicked, this, &TTntForm1::ElGraphicButton1Click);
  connect(ElGraphicButton2, &QToolButton::clicked, this, &TTntForm1::ElGraphicButton2Click);
  connect(ElToolButton1, &QToolButton::clicked, this, &TTntForm1::ElToolButton1Click);
  connect(ElToolButton2, &QToolButton::clicked, this, &TTntForm1::ElToolButton2Click);
  // The main and the status menu open on the release of the left button.
  class MouseUp : public QObject {
   public:
    MouseUp(TTntForm1* w, void (TTntForm1::*handler)(Qt::MouseButton))
        : QObject(w), w_(w), handler_(handler) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonRelease)
        (w_->*handler_)(static_cast<QMouseEvent*>(e)->button());
      return false;
    }
    TTntForm1* w_;
    void (TTntForm1::*handler_)(Qt::MouseButton);
  };
  SpeedButton5->installEventFilter(new MouseUp(this, &TTntForm1::SpeedButton5MouseUp));
  QvSpeedButton3->installEventFilter(new MouseUp(this, &TTntForm1::QvSpeedButton3MouseUp));
}

// The tray icon's pictures: four steps of the connecting animation and the offline picture
// (index 3 is shown at start). Drawn here, so that no picture file is needed.
static void DrawTrayIcons(vcl::TImageList& list) {
  const QColor mask = vcl::fromTColor(kPortraitMask);
  for (int i = 0; i < 5; ++i) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(mask);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 70, 180), 1));
    p.setBrush(i == 3 ? QColor(150, 150, 150) : QColor(94, 156, 242));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (i != 3) {
      // A bright dot that walks round the circle while connecting.
      const double a = i * 3.14159265 / 2;
      p.setBrush(Qt::white);
      p.setPen(Qt::NoPen);
      p.drawEllipse(QPointF(8 + 4 * std::cos(a), 8 + 4 * std::sin(a)), 2, 2);
    }
    p.end();
    list.AddMasked(img, mask);
  }
}

void TTntForm1::FormCreate() {
  // The caption is drawn by the window itself; the main window never shows a system caption.
  OemCodePage = win::CodePage::oem();
  DrawTrayIcons(ImageList7);
  CoolTrayIcon1->setIconIndex(3, QIcon(ImageList7.pixmap(3)));

  QDir::setCurrent(ProgramFolder());

  BlobStream = std::make_unique<QBuffer>();

  Features().life.Run(LifeStep::SpeechCodec);

  AddTimerItems();
  mainwindowparts::Show(this, LMDTimerPool1);
  // The program's dialogs, notices and question boxes open above this window, which stays
  // above other programs' windows, and every window inside the work area.
  InstallWindowPlacement();
  timerItem(10)->SetEnabled(true);

  resize(96, 350);
  Button1->hide();
  QApplication::setStartDragDistance(12);
  ElToolButton1Click();

  CurrentLanguage = QStringLiteral("chinese");

  // Portraits; the small ones and the watchdog follow even when face.ini is missing or
  // damaged, since the rest of the program expects both. Each picture is read when it is first
  // shown: a start shows none of them, or the one of the registration wizard.
  ListPortraits(ProgramFile(QStringLiteral("face\\face.ini")), ImageList1, ImageList2, ImageList3,
                ImageList9);
  Features().life.Run(LifeStep::PingWatchdog);
  AttachServerSession();
  // The call feature made its UDP socket and set-up timer for this window at that step.
  NMUDP1 = CallUdpSocket();
  Timer1 = CallSetupTimer();
}

void TTntForm1::AddTimerItems() {
  // The items and their periods are the main window's; what each does is the work the
  // features put into the timer work by item number (RunTimerItem).
  for (const auto& item : kTimerItems) {
    const int index = item.index;
    LMDTimerPool1->AddTimer(item.index, item.ms,
                            [this, index](QObject* sender) { RunItemHandler(index, sender); });
  }
}

void TTntForm1::RunItemHandler(int index, QObject* sender) {
  using Handler = void (TTntForm1::*)(QObject*);
  static constexpr Handler handlers[17] = {
      &TTntForm1::RxTimerEvent0Timer,  &TTntForm1::RxTimerEvent1Timer,
      &TTntForm1::RxTimerEvent2Timer,  &TTntForm1::RxTimerEvent3Timer,
      &TTntForm1::RxTimerEvent4Timer,  &TTntForm1::RxTimerEvent5Timer,
      &TTntForm1::RxTimerEvent6Timer,  &TTntForm1::RxTimerEvent7Timer,
      &TTntForm1::RxTimerEvent8Timer,  &TTntForm1::RxTimerEvent9Timer,
      &TTntForm1::RxTimerEvent10Timer, &TTntForm1::RxTimerEvent11Timer,
      &TTntForm1::RxTimerEvent12Timer, &TTntForm1::RxTimerEvent13Timer,
      &TTntForm1::RxTimerEvent14Timer, &TTntForm1::RxTimerEvent15Timer,
      &TTntForm1::RxTimerEvent16Timer,
  };
  (this->*handlers[index])(sender);
}

void TTntForm1::RunTimerItem(int index, QObject* sender) {
  if (Features().timers.Run(index, sender)) return;
  // An item whose feature is not installed does not tick on: the one-shot items switch off.
  if (index == 3 || index == 5 || index == 9 || index == 14 || index == 15)
    timerItem(index)->SetEnabled(false);
}

TQVTimerItem* TTntForm1::timerItem(int index) const {
  // Every index 0..16 exists for the window's whole life.
  return LMDTimerPool1->Timer(static_cast<std::uint16_t>(index));
}

void TTntForm1::RxTimerEvent0Timer(QObject*) {
  timerItem(0)->SetEnabled(false);
  if (TntForm11 && !TntForm11->isVisible()) TntForm11->ShowModal();
}

void TTntForm1::RxTimerEvent1Timer(QObject*) {
  timerItem(1)->SetEnabled(false);
  if (Quitting.load()) close();
}

int TTntForm1::WMQueryEndSession() {
  Features().life.RunGuarded(LifeStep::SessionEndMixers);
  return 1;
}

const QImage& TTntForm1::MenuBackground() {
  if (!menuBackgroundRead_) {
    menuBackgroundRead_ = true;
    menuBackground_ = vcl::ReadPictureFile(ProgramFile(QStringLiteral(".\\bar.bmp")));
  }
  return menuBackground_;
}

QPlainTextEdit* TTntForm1::Memo1() {
  if (!memo1_) {
    memo1_ = vcl::named(new QPlainTextEdit(this), "Memo1", "TMemo");
    memo1_->hide();
    memo1_->setPlainText(MessageTable.lines().join('\n'));
  }
  return memo1_;
}

void TTntForm1::ShowMessageLines(const QStringList& lines) {
  if (memo1_) memo1_->setPlainText(lines.join('\n'));
}

void TTntForm1::RegisterFreeableForm(QWidget* w) {
  if (w && !freeable_.contains(w)) freeable_.append(w);
}

int TTntForm1::FreeFormRequested(QObject* window) {
  // Only a window that is still alive and was registered as freeable goes; a second request
  // for the same window, or one for any other object, does nothing.
  auto* w = qobject_cast<QWidget*>(window);
  freeable_.removeAll(nullptr);
  if (w && freeable_.removeAll(w) > 0) w->deleteLater();
  return 1;
}

void TTntForm1::WMHotKey(unsigned virtualKey) {
  if (!TntForm3) return;
  if (virtualKey == win::VK_F7)
    TntForm3->show();
  else
    TntForm3->hide();
}

void TTntForm1::SpeedButton5MouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  TntPopupMenu1->popup(SpeedButton5->mapToGlobal(QPoint(0, 0)));
}

void TTntForm1::ElToolButton1Click() {
  // The contact bar fills the client area and comes to the front.
  mxOutlookBar1->show();
  mxOutlookBar1->raise();
}

bool TTntForm1::FormCloseQuery() {
  hide();
  const LifeCycle& life = Features().life;
  life.RunGuarded(LifeStep::CloseRequestInCall);
  Quitting.store(true);
  timerItem(7)->SetEnabled(false);
  CoolTrayIcon1->setIconVisible(false);
  CoolTrayIcon1->setEnabled(false);
  if ((Timer1 && Timer1->isActive()) || Role<CallControl>::Get().PeerPlayerCount() >= 1) {
    WSocket1->close();
    life.RunGuarded(LifeStep::CloseRequestPortSearch);
    if (Timer1) Timer1->stop();
    timerItem(16)->SetEnabled(false);
    life.RunGuarded(LifeStep::CloseRequestPeerSession);
    // When the call media run, their end arms item 1; a call that was only being set up
    // has none, so arm it here or the hidden program would never end.
    if (!CallMediaRunning()) timerItem(1)->SetEnabled(true);
    return false;
  }
  return true;
}

void TTntForm1::FormClose() {
  if (closed_) return;
  closed_ = true;
  const LifeCycle& life = Features().life;
  life.RunGuarded(LifeStep::CloseMessageManager);
  LMDTimerPool1->setMyEnabled(false);
  life.RunGuarded(LifeStep::CloseSessionReset);
  life.RunGuarded(LifeStep::CloseCapturePages);
  hide();
  if (TntForm25) TntForm25->hide();
  CloseTables();
  life.RunGuarded(LifeStep::ClosePeerSession);
  life.RunGuarded(LifeStep::CloseVideoCapture);
  life.RunGuarded(LifeStep::CloseVideoCompressor);
  timerItem(1)->SetEnabled(false);
  life.RunGuarded(LifeStep::ClosePlayer);
  // A placement that was never loaded (the start-up stopped early) is not written over the
  // stored one.
  if (Placement.loaded) SavePlacement();
  ReleaseStartupResources();
  StopWatchdog();  // waits at most PingWatchdog::kStopWaitMs; a blocked ping is left behind
  menuBackground_ = QImage();
  menuBackgroundRead_ = true;  // not read again for a menu drawn after the close
  BlobStream.reset();
  life.RunGuarded(LifeStep::CloseMediaResources);
}

void TTntForm1::closeEvent(QCloseEvent* e) {
  if (closed_) {
    e->accept();
    return;
  }
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
  QCoreApplication::quit();
}

// Close steps for what the initialisation acquired.
void TTntForm1::CloseTables() {
  if (Form37) Form37->CloseTables();
}

void TTntForm1::SavePlacement() {
  // Where the window is (slid out, when it is docked and hidden: the start slides it out
  // again) and how it is docked.
  WindowPlacement p = Placement;
  const QRect r = vcl::desktop().WindowRect(this);
  p.Left = r.x();
  p.Top = r.y();
  p.Width = r.width();
  p.Height = r.height();
  if (const DockState* dock = GetDockState()) {
    p.AutoHide = dock->docked != 0;
    p.Side = dock->side;
  }
  SaveWindowPlacement(p);
}

void TTntForm1::ReleaseStartupResources() {
  // Only the reader this window's initialisation loaded.
  if (SystemIniReader && SystemIniReader == LoadedSystemIni()) ReleaseSystemIni();
  SystemIniReader = nullptr;
}
