/*
 * Builds the read-only view of a received message. The constructor makes the controls first and
 * the menus second, because the menus hook onto the editor and onto the inherited history list
 * LV1; key previewing of the children is set up last. Buttons and Ctrl+B / Ctrl+H lead to four
 * actions: reply, history, close and next. Reply and next both go through the MessageWindows role.
 * Reply closes the view afterwards; next leaves it open.
 */
#include "client/chat/viewwindow.h"

#include <QKeyEvent>

#include "client/messages/styledtext.h"
#include "client/roles/messagewindows.h"
#include "client/seam/role.h"
#include "client/ui/commandpictures.h"
#include "platform/richedit/richedit.h"
#include "platform/win/syscolor.h"

namespace viewwindow {

// Caption labels get their object and class names through vcl::named and a fixed rectangle inside
// their parent.
QLabel* Caption(QWidget* parent, const char* name, const char* text, QRect at) {
  auto* l = vcl::named(new QLabel(QString::fromUtf8(text), parent), name, "TElLabel");
  l->setGeometry(at);
  // Right-aligned against its value, so a longer translation grows to the left.
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

// Value labels start empty and are filled in later with the contact's number, nickname, date and
// time.
QLabel* Value(QWidget* parent, const char* name, QRect at) {
  auto* l = vcl::named(new QLabel(parent), name, "TTntStaticText");
  l->setGeometry(at);
  l->setTextFormat(Qt::PlainText);  // other users' texts
  return l;
}

// All four bottom buttons share y = 206 and a 75×21 size. Their x steps by 80 (6, 86, 166, 246),
// which leaves a 5-pixel gap after each 75-pixel button.
QPushButton* Button(QWidget* parent, const char* name, const char* text, int x) {
  auto* b = vcl::named(new QPushButton(QString::fromUtf8(text), parent), name, "TElPopupButton");
  b->setGeometry(x, 206, 75, 21);
  return b;
}

}  // namespace viewwindow

TTntForm16::TTntForm16()
    : ConversationForm(QStringLiteral("TntForm16"), kCompactHeight, kFullHeight) {
  setWindowTitle(QString::fromUtf8("查看消息"));
  MakeControls();
  MakeMenus();
  PreviewKeysOfChildren();
}

void TTntForm16::MakeControls() {
  using namespace viewwindow;
  TntGroupBox1 =
      vcl::named(new QGroupBox(QString::fromUtf8("来自"), this), "TntGroupBox1", "TElGroupBox");
  TntGroupBox1->setGeometry(0, 0, 393, 56);
  TntLabel1 = Caption(TntGroupBox1, "TntLabel1", "号码", QRect(0, 14, 56, 18));
  TntStaticText1 = Value(TntGroupBox1, "TntStaticText1", QRect(58, 14, 89, 18));
  TntLabel2 = Caption(TntGroupBox1, "TntLabel2", "昵称", QRect(148, 14, 60, 18));
  TntStaticText2 = Value(TntGroupBox1, "TntStaticText2", QRect(210, 14, 140, 18));
  TntLabel3 = Caption(TntGroupBox1, "TntLabel3", "日期", QRect(0, 34, 56, 18));
  TntStaticText3 = Value(TntGroupBox1, "TntStaticText3", QRect(58, 34, 89, 18));
  TntLabel4 = Caption(TntGroupBox1, "TntLabel4", "时间", QRect(148, 34, 60, 18));
  TntStaticText4 = Value(TntGroupBox1, "TntStaticText4", QRect(210, 34, 140, 18));
  // A 36×36 sunken frame holds the 32×32 picture, inset by 2 pixels on each side.
  Panel1 = new QFrame(TntGroupBox1);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(354, 12, 36, 36);
  Image1 = vcl::named(new QLabel(Panel1), "Image1", "TImage");
  Image1->setGeometry(2, 2, 32, 32);

  Editor = vcl::named(new richedit::RichEdit(this), "Editor", "TRichEdit98");
  Editor->setGeometry(0, 58, 393, 143);
  // The view holds at most kMaxShownChars (800) characters.
  Editor->SetMaxLength(kMaxShownChars);
  Editor->setReadOnly(true);
  // The background is painted in the system button-face colour instead of the palette's usual base
  // colour.
  QPalette face = Editor->palette();
  face.setColor(QPalette::Base, win::sysColor(win::COLOR_BTNFACE));
  Editor->setPalette(face);
  OpenLinksSafely(*Editor);

  TntButton1 = Button(this, "TntButton1", "回复消息", 6);
  TntButton2 = Button(this, "TntButton2", "聊天记录", 86);
  TntButton3 = Button(this, "TntButton3", "关闭", 166);
  TntButton4 = Button(this, "TntButton4", "下一条", 246);
  TntLabel5 = vcl::named(new QLabel(QStringLiteral("ALT+M"), this), "TntLabel5", "TLabel");
  TntLabel5->setGeometry(330, 206, 60, 21);
  connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
  connect(TntButton2, &QPushButton::clicked, this, [this] { TntButton2Click(); });
  connect(TntButton3, &QPushButton::clicked, this, [this] { TntButton3Click(); });
  connect(TntButton4, &QPushButton::clicked, this, [this] { TntButton4Click(); });
}

void TTntForm16::MakeMenus() {
  TntPopupMenu1 = vcl::named(new QMenu(this), "TntPopupMenu1", "TTntPopupMenu");
  TntMenuItem1 = vcl::named(TntPopupMenu1->addAction(QString::fromUtf8("复制")), "TntMenuItem1",
                            "TTntMenuItem");
  // Copy acts on whatever is currently selected in the editor.
  connect(TntMenuItem1, &QAction::triggered, Editor, &QTextEdit::copy);
  // A custom context menu reports a position local to the editor. It is mapped to global
  // coordinates before the popup opens.
  Editor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Editor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TntPopupMenu1->popup(Editor->mapToGlobal(at)); });
  TntPopupMenu2 = vcl::named(new QMenu(this), "TntPopupMenu2", "TTntPopupMenu");
  TntMenuItem2 = vcl::named(TntPopupMenu2->addAction(QString::fromUtf8("复制记录")), "TntMenuItem2",
                            "TTntMenuItem");
  ShowCommandPicture(TntPopupMenu1, TntMenuItem1, CommandPicture::Copy);
  ShowCommandPicture(TntPopupMenu2, TntMenuItem2, CommandPicture::CopyRecord);
  connect(TntMenuItem2, &QAction::triggered, this, [this] { TntMenuItem2Click(); });
  // For the list, the reported position is relative to its viewport, so the viewport does the
  // mapping, not the list itself.
  LV1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LV1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TntPopupMenu2->popup(LV1->viewport()->mapToGlobal(at)); });
}

// The nickname passed on is the text the label currently shows. The view closes only after the
// request to open the chat window has returned.
void TTntForm16::TntButton1Click() {
  Role<MessageWindows>::Get().OpenChatWindow(ContactNumber(), TntStaticText2->text(),
                                             PortraitIndex());
  Close();
}

void TTntForm16::TntButton2Click() {
  ToggleHistory();
}

void TTntForm16::TntButton3Click() {
  Close();
}

// This view stays open; which message is shown next is left to the MessageWindows role.
void TTntForm16::TntButton4Click() {
  Role<MessageWindows>::Get().ShowQueuedMessage(ContactNumber());
}

void TTntForm16::TntMenuItem2Click() {
  LV1->CopySelected();
}

// A key is handled only when KeyChord reports exactly Ctrl, so Ctrl+Shift+B falls through.
// Returning true consumes the key; false lets it go on to its target.
bool TTntForm16::PreviewKey(QObject*, QKeyEvent* e) {
  if (KeyChord(e) != Qt::ControlModifier) return false;
  if (e->key() == Qt::Key_B) {
    TntButton1Click();
    return true;
  }
  if (e->key() == Qt::Key_H) {
    TntButton2Click();
    return true;
  }
  return false;
}
