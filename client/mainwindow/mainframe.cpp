// The main window's frame: its components and their colours, the two-colour frame it paints
// itself, the edges that resize it, dragging by the caption bar, and showing and hiding it.
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "client/contacts/contactbarsetup.h"
#include "client/contacts/contactbarview.h"
#include "client/mainwindow/mainwindow.h"
#include "client/roles/registrationwizard.h"
#include "client/seam/role.h"
#include "client/session/loginwindow.h"
#include "client/ui/fittedlabel.h"
#include "platform/outlookbar/outlookbar.h"
#include "platform/outlookbar/outlookbarheader.h"
#include "platform/outlookbar/outlookbutton.h"
#include "platform/vcl/desktop.h"
#include "platform/vcl/qvpanel.h"
#include "platform/vcl/trayicon.h"

namespace mainframe_cpp {

// The frame's two colours, and the caption panels' own before the frame first paints.
const QColor kFrameOuter(109, 146, 228);
const QColor kFrameInner(123, 155, 231);
const QColor kCaptionColour(94, 156, 242);  // ElPanel2
const QColor kButtonsColour(0, 99, 240);    // ElPanel3

// The frame around the client area, as wide as a sizeable window border.
constexpr int kBorder = 4;
// How far along an edge a corner reaches.
constexpr int kCorner = 12;

QToolButton* frameButton(QWidget* parent, const char* name, const char* cls, const QString& text) {
  auto* b = vcl::named(new QToolButton(parent), name, cls);
  b->setText(text);
  b->setAutoRaise(true);
  return b;
}

void setPanelColour(QWidget* panel, const QColor& colour) {
  QPalette pal = panel->palette();
  if (pal.color(QPalette::Window) == colour && panel->autoFillBackground()) return;
  pal.setColor(QPalette::Window, colour);
  panel->setPalette(pal);
  panel->setAutoFillBackground(true);
}

// A rectangle outline `width` pixels wide just inside r (r's right and bottom are exclusive).
void outline(QPainter& p, const QRect& r, int width, const QColor& c) {
  p.fillRect(QRect(r.x(), r.y(), r.width(), width), c);
  p.fillRect(QRect(r.x(), r.y() + r.height() - width, r.width(), width), c);
  p.fillRect(QRect(r.x(), r.y(), width, r.height()), c);
  p.fillRect(QRect(r.x() + r.width() - width, r.y(), width, r.height()), c);
}

Qt::Edges edgesOf(int hit) {
  switch (hit) {
    case HTLEFT:
      return Qt::LeftEdge;
    case HTRIGHT:
      return Qt::RightEdge;
    case HTTOP:
      return Qt::TopEdge;
    case HTBOTTOM:
      return Qt::BottomEdge;
    case HTTOPLEFT:
      return Qt::TopEdge | Qt::LeftEdge;
    case HTTOPRIGHT:
      return Qt::TopEdge | Qt::RightEdge;
    case HTBOTTOMLEFT:
      return Qt::BottomEdge | Qt::LeftEdge;
    case HTBOTTOMRIGHT:
      return Qt::BottomEdge | Qt::RightEdge;
    default:
      return {};
  }
}

Qt::CursorShape cursorOf(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return Qt::SizeHorCursor;
    case HTTOP:
    case HTBOTTOM:
      return Qt::SizeVerCursor;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return Qt::SizeFDiagCursor;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return Qt::SizeBDiagCursor;
    default:
      return Qt::ArrowCursor;
  }
}

}  // namespace mainframe_cpp

using namespace mainframe_cpp;

void TTntForm1::BuildFrame() {
  // The frame is painted here, all of it: nothing is erased first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);  // the cursor shows where the edges resize
  Docking.OnCameIn = [this] { PaintMainFrame(); };

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
  root->setSpacing(0);
  // The window's size is the placement's, whatever its contents would like: no minimum from
  // the layout (it made the width differ from run to run).
  root->setSizeConstraint(QLayout::SetNoConstraint);

  ElPanel1 = vcl::named(new QFrame(this), "ElPanel1", "TElPanel");
  ElPanel1->setFixedHeight(23);
  auto* caption = new QHBoxLayout(ElPanel1);
  caption->setContentsMargins(0, 0, 0, 0);
  caption->setSpacing(0);
  // The user number in bold Tahoma, 12 pixels high, where a face of that size fits the
  // narrow window; else a smaller installed face, else cut short with the number in the tooltip.
  ElPanel2 = vcl::named(new FittedLabel(ElPanel1), "ElPanel2", "TElPanel");
  ElPanel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The caption (the user number) never pushes the buttons' panel out of the narrow window.
  ElPanel2->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QFont captionFont(QStringLiteral("Tahoma"));
  captionFont.setPixelSize(12);
  captionFont.setBold(true);
  ElPanel2->setFont(captionFont);
  QPalette captionText = ElPanel2->palette();
  captionText.setColor(QPalette::WindowText, Qt::white);
  ElPanel2->setPalette(captionText);
  setPanelColour(ElPanel2, kCaptionColour);
  ElPanel3 = vcl::named(new QFrame(ElPanel1), "ElPanel3", "TElPanel");
  ElPanel3->setFixedWidth(62);
  setPanelColour(ElPanel3, kButtonsColour);
  ElGraphicButton1 =
      frameButton(ElPanel3, "ElGraphicButton1", "TElGraphicButton", QStringLiteral("_"));
  ElGraphicButton1->setGeometry(18, 2, 18, 18);
  ElGraphicButton2 =
      frameButton(ElPanel3, "ElGraphicButton2", "TElGraphicButton", QStringLiteral("x"));
  ElGraphicButton2->setGeometry(39, 2, 18, 18);
  for (QToolButton* b : {ElGraphicButton1, ElGraphicButton2}) {
    QPalette pal = b->palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    b->setPalette(pal);
  }
  caption->addWidget(ElPanel2, 1);
  caption->addWidget(ElPanel3);
  root->addWidget(ElPanel1);
  // The caption panels are the drag area.
  ElPanel2->installEventFilter(this);
  ElPanel3->installEventFilter(this);

  ElToolBar1 = vcl::named(new QFrame(this), "ElToolBar1", "TElToolBar");
  auto* bar = new QHBoxLayout(ElToolBar1);
  bar->setContentsMargins(0, 0, 0, 0);
  ElToolButton1 = frameButton(ElToolBar1, "ElToolButton1", "TElToolButton", QStringLiteral("i"));
  ElToolButton2 = frameButton(ElToolBar1, "ElToolButton2", "TElToolButton", QString());
  for (QToolButton* b : {ElToolButton1, ElToolButton2}) b->setFixedSize(24, 24);
  bar->addWidget(ElToolButton1);
  bar->addWidget(ElToolButton2);
  bar->addStretch(1);
  ElToolBar1->setAutoFillBackground(true);
  root->addWidget(ElToolBar1);

  mxOutlookBar1 = new TmxOutlookBar(this);
  const ContactBarHeaders headers = ConfigureContactBar(mxOutlookBar1, &ImageList1);
  Header1 = headers.Header1;
  Header2 = headers.Header2;
  Header3 = headers.Header3;
  // The sample button sits on the bar itself, outside every group, so that it never takes a
  // place among the contacts.
  Button1 = vcl::named(new TOutlookButton(mxOutlookBar1), "Button1", "TOutlookButton");
  mxOutlookBar1->setMinimumSize(0, 0);
  root->addWidget(mxOutlookBar1, 1);
  ContactBar = std::make_unique<ContactBarView>(
      mxOutlookBar1, std::array<TmxOutlookBarHeader*, 3>{Header1, Header2, Header3},
      ContactPortraits{&ImageList1, &ImageList2, &ImageList3});

  // Three rows of two buttons; each row is a panel that its buttons cover.
  QvPanel1 = vcl::named(new TQvPanel(this), "QvPanel1", "TQvPanel");
  QvPanel1->setFixedHeight(66);
  auto* rows = new QVBoxLayout(QvPanel1);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  const struct {
    TQvPanel** panel;
    const char* name;
    QToolButton** left;
    const char* leftName;
    const char* leftText;
    QToolButton** right;
    const char* rightName;
    const char* rightText;
  } kRows[] = {
      {&QvPanel2, "QvPanel2", &SpeedButton1, "SpeedButton1", "聊天", &QvSpeedButton1,
       "QvSpeedButton1", "查找"},
      {&QvPanel3, "QvPanel3", &SpeedButton2, "SpeedButton2", "主页", &QvSpeedButton2,
       "QvSpeedButton2", "消息"},
      {&QvPanel4, "QvPanel4", &SpeedButton5, "SpeedButton5", "菜单", &QvSpeedButton3,
       "QvSpeedButton3", "状态"},
  };
  for (const auto& r : kRows) {
    *r.panel = vcl::named(new TQvPanel(QvPanel1), r.name, "TQvPanel");
    (*r.panel)->setFixedHeight(22);
    auto* row = new QHBoxLayout(*r.panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    *r.left = frameButton(*r.panel, r.leftName, "TSpeedButton", QString::fromUtf8(r.leftText));
    *r.right = frameButton(*r.panel, r.rightName, "TQvSpeedButton", QString::fromUtf8(r.rightText));
    for (QToolButton* b : {*r.left, *r.right}) {
      b->setFixedHeight(22);
      b->setMinimumWidth(0);
      b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
      b->setAutoFillBackground(true);  // the panel under it is never erased
      row->addWidget(b, 1);
    }
    rows->addWidget(*r.panel);
  }
  root->addWidget(QvPanel1);
}

void TTntForm1::PaintMainFrame() {
  if (!ElPanel2) return;  // the window title is set before the panels exist
  // The caption panels take the frame's inner colour, whether the window is active or not.
  setPanelColour(ElPanel2, kFrameInner);
  setPanelColour(ElPanel3, kFrameInner);
  update();
  ElPanel2->update();
  ElPanel3->update();
}

void TTntForm1::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int w = width(), h = height();
  // What no line below covers: the outer colour outside, the inner one along the client area.
  p.fillRect(rect(), kFrameOuter);
  p.fillRect(QRect(2, 2, w - 5, h - 5), kFrameInner);
  // The client area grown by 7 to the right and at the bottom, in window coordinates: all of
  // the window but its last column and row.
  QRect r(0, 0, w - 1, h - 1);
  outline(p, r, 2, kFrameOuter);
  outline(p, r.adjusted(2, 2, -2, -2), 1, kFrameInner);
  r.adjust(3, 3, -3, -3);
  // A line two pixels wide along the bottom and up the right side of what is left.
  const int right = r.x() + r.width(), bottom = r.y() + r.height();
  p.fillRect(QRect(r.x(), bottom - 1, right - r.x() + 1, 2), kFrameInner);
  p.fillRect(QRect(right - 1, r.y(), 2, bottom - r.y() + 1), kFrameInner);
}

void TTntForm1::changeEvent(QEvent* e) {
  // The frame follows the caption text and the activation, as a window frame does.
  if (e->type() == QEvent::ActivationChange || e->type() == QEvent::WindowTitleChange)
    PaintMainFrame();
  TTntForm::changeEvent(e);
}

int TTntForm1::FrameHitTest(QPoint pos) {
  const int w = width(), h = height();
  int result = HTCLIENT;
  const bool left = pos.x() < kBorder, right = pos.x() >= w - kBorder;
  const bool top = pos.y() < kBorder, bottom = pos.y() >= h - kBorder;
  const bool nearLeft = pos.x() < kCorner, nearRight = pos.x() >= w - kCorner;
  const bool nearTop = pos.y() < kCorner, nearBottom = pos.y() >= h - kCorner;
  if ((top && nearLeft) || (left && nearTop))
    result = HTTOPLEFT;
  else if ((top && nearRight) || (right && nearTop))
    result = HTTOPRIGHT;
  else if ((bottom && nearLeft) || (left && nearBottom))
    result = HTBOTTOMLEFT;
  else if ((bottom && nearRight) || (right && nearBottom))
    result = HTBOTTOMRIGHT;
  else if (left)
    result = HTLEFT;
  else if (right)
    result = HTRIGHT;
  else if (top)
    result = HTTOP;
  else if (bottom)
    result = HTBOTTOM;
  return Docking.DockHitTest(result);
}

void TTntForm1::enterEvent(QEnterEvent* e) {
  // The mouse touched the window (when it is slid out, its strip): the hit test slides it in.
  FrameHitTest(mapFromGlobal(vcl::desktop().CursorPos()));
  TTntForm::enterEvent(e);
}

void TTntForm1::mousePressEvent(QMouseEvent* e) {
  const int hit = FrameHitTest(e->position().toPoint());
  const Qt::Edges edges = edgesOf(hit);
  if (e->button() != Qt::LeftButton || !edges) return;  // no system menu on the frame
  if (windowHandle() && windowHandle()->startSystemResize(edges)) return;
  // Without a window manager that resizes for us, the frame does it itself.
  resizeEdge_ = hit;
  resizeFrom_ = e->globalPosition().toPoint();
  resizeStart_ = vcl::desktop().WindowRect(this);
}

void TTntForm1::mouseMoveEvent(QMouseEvent* e) {
  if (resizeEdge_ == HTNOWHERE) {
    setCursor(cursorOf(FrameHitTest(e->position().toPoint())));
    return;
  }
  const QPoint d = e->globalPosition().toPoint() - resizeFrom_;
  const Qt::Edges edges = edgesOf(resizeEdge_);
  QRect r = resizeStart_;
  if (edges & Qt::LeftEdge) r.setLeft(std::min(r.left() + d.x(), r.right() - 2 * kCorner));
  if (edges & Qt::RightEdge) r.setRight(std::max(r.right() + d.x(), r.left() + 2 * kCorner));
  if (edges & Qt::TopEdge) r.setTop(std::min(r.top() + d.y(), r.bottom() - 2 * kCorner));
  if (edges & Qt::BottomEdge) r.setBottom(std::max(r.bottom() + d.y(), r.top() + 2 * kCorner));
  vcl::desktop().SetWindowRect(this, r);
}

void TTntForm1::mouseReleaseEvent(QMouseEvent*) {
  resizeEdge_ = HTNOWHERE;
}

bool TTntForm1::eventFilter(QObject* watched, QEvent* e) {
  if (watched != ElPanel2 && watched != ElPanel3) return TTntForm::eventFilter(watched, e);
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      Docking.BeginDrag(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
      return true;
    case QEvent::MouseMove:
      Docking.DragTo(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
      return Docking.Dragging;
    case QEvent::MouseButtonRelease:
      Docking.EndDrag();
      return true;
    default:
      return false;
  }
}

void TTntForm1::ApplyTrayPresence() {
  const bool tray = vcl::TrayIcon::available();
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::Tool, tray);
  flags.setFlag(Qt::Window, true);
  if (flags == windowFlags()) return;
  const bool shown = isVisible();
  setWindowFlags(flags);  // hides the window
  if (shown) show();
}

void TTntForm1::ElGraphicButton1Click() {
  // Hidden, the window comes back through the tray; without a tray it must stay on the
  // task bar instead.
  if (vcl::TrayIcon::available()) {
    hide();
    return;
  }
  ApplyTrayPresence();
  showMinimized();
}

void TTntForm1::ElGraphicButton2Click() {
  close();
}

void TTntForm1::ShowMainWindow() {
  if (Role<RegistrationWizard>::Get().Visible() || (TntForm11 && TntForm11->isVisible())) return;
  ApplyTrayPresence();
  // The hidden message text is there from the first showing on, for whatever reads the
  // window's components by name (the test driver does).
  Memo1();
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  PaintMainFrame();
}

void TTntForm1::InitDockState() {
  Docking.CreateDockState();
  Docking.SetDockTopmost(true);
  DockState* dock = Docking.GetDockState();
  dock->docked = Placement.AutoHide ? 1 : 0;
  dock->side = Placement.Side;
  if (dock->docked) Docking.DockSlideOut();
}

void TTntForm1::RxTimerEvent6Timer(QObject*) {
  Docking.AutoHide();
}
