/*
 * The send window for one contact holds an editor with bold, italic, underline, face, colour and
 * size controls, the history list and the send buttons. Sending hides the window, builds the
 * message from the editor and those choices, hands it to the ChatSendPort and locks the window;
 * the disabled send button is the pending state. Acknowledge stores the kept copy, then clears and
 * closes the window, while a failed store or a lost connection shows it again with its text.
 * Swatches and the emoticon button picture are built once and shared by every send window until
 * ForgetSendWindowPictures.
 */
#include "client/chat/sendwindow.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <tuple>

#include "client/chat/emoticonpalette.h"
#include "client/messages/chatsendport.h"
#include "client/messages/colourcode.h"
#include "client/messages/messagestore.h"
#include "client/messages/outgoingmessage.h"
#include "client/seam/role.h"
#include "client/seam/serverframe.h"
#include "client/ui/commandpictures.h"
#include "client/ui/growtotext.h"
#include "client/ui/notices.h"
#include "platform/db/tdatetime.h"
#include "platform/richedit/richedit.h"

namespace sendwindow {

// Notice line for a send tried while the port reports no login, passed to SendFailed.
constexpr int kNotLoggedInLine = 95;

// A 28×12 swatch framed in black: with a one-pixel pen drawRect(0, 0, 27, 11) covers pixels 0 to
// 27 across and 0 to 11 down, the picture's outermost ones.
QIcon Swatch(const QColor& c) {
  QPixmap p(28, 12);
  p.fill(c);
  QPainter painter(&p);
  painter.setPen(Qt::black);
  painter.drawRect(0, 0, 27, 11);
  return QIcon(p);
}

// Held in an optional so it is built on first use and can be reset.
std::optional<SendWindowPictures>& Pictures() {
  static std::optional<SendWindowPictures> pictures;
  return pictures;
}

QToolButton* StyleButton(QWidget* parent, const char* name, const char* text, int x,
                         const std::function<void(QFont&)>& look) {
  auto* b = vcl::named(new QToolButton(parent), name, "TSpeedButton");
  b->setText(QString::fromLatin1(text));
  QFont f = b->font();
  look(f);
  b->setFont(f);
  b->setCheckable(true);
  b->setAutoRaise(true);
  b->setGeometry(x, 54, 23, 22);
  return b;
}

}  // namespace sendwindow

// One swatch per coded colour, in CodedColours order; MakeControls indexes swatches by the colour
// list's positions, so both must stay in step.
const SendWindowPictures& SharedSendWindowPictures() {
  std::optional<SendWindowPictures>& pictures = sendwindow::Pictures();
  if (!pictures) {
    SendWindowPictures made;
    made.emoticonButton = QIcon(QPixmap::fromImage(EmoticonBitmap(0, false)));
    for (const QColor& c : CodedColours()) made.swatches.push_back(sendwindow::Swatch(c));
    pictures = std::move(made);
  }
  return *pictures;
}

// The next SharedSendWindowPictures call builds them afresh; buttons and lists already given an
// icon keep it.
void ForgetSendWindowPictures() {
  sendwindow::Pictures().reset();
}

// Menus come after controls because MakeMenus connects to the Editor that MakeControls makes.
TTntForm14::TTntForm14()
    : ConversationForm(QStringLiteral("TntForm14"), kCompactHeight, kFullHeight) {
  setWindowTitle(QString::fromUtf8("发送消息"));
  MakeControls();
  MakeMenus();
  PreviewKeysOfChildren();
}

// The shared palette must not keep editing an editor that is being freed.
TTntForm14::~TTntForm14() {
  ClosePalette();
}

// Any hide, sending included, takes the palette away with the window.
void TTntForm14::hideEvent(QHideEvent* e) {
  ClosePalette();
  ConversationForm::hideEvent(e);
}

// Acts only when the shared palette serves this window's editor, so a palette serving another send
// window is left alone.
void TTntForm14::ClosePalette() {
  if (TntForm15 && TntForm15->Editor() == Editor) {
    TntForm15->hide();
    TntForm15->SetEditor(nullptr);
  }
}

void TTntForm14::MakeControls() {
  using sendwindow::StyleButton;
  TntGroupBox1 =
      vcl::named(new QGroupBox(QString::fromUtf8("送给"), this), "TntGroupBox1", "TElGroupBox");
  TntGroupBox1->setGeometry(0, 0, 393, 49);
  TntLabel1 =
      vcl::named(new QLabel(QString::fromUtf8("号码"), TntGroupBox1), "TntLabel1", "TElLabel");
  TntLabel1->setGeometry(0, 18, 54, 20);
  TntStaticText1 = vcl::named(new QLabel(TntGroupBox1), "TntStaticText1", "TTntStaticText");
  TntStaticText1->setGeometry(56, 18, 89, 20);
  TntLabel2 =
      vcl::named(new QLabel(QString::fromUtf8("昵称"), TntGroupBox1), "TntLabel2", "TElLabel");
  TntLabel2->setGeometry(146, 18, 60, 20);
  TntStaticText2 = vcl::named(new QLabel(TntGroupBox1), "TntStaticText2", "TTntStaticText");
  TntStaticText2->setGeometry(208, 18, 105, 20);
  // Plain text, so a nickname containing markup is shown as typed.
  for (QLabel* l : {TntStaticText1, TntStaticText2}) l->setTextFormat(Qt::PlainText);
  // Right-aligned against their values, so a longer translation grows to the left.
  for (QLabel* l : {TntLabel1, TntLabel2}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Panel1 = new QFrame(TntGroupBox1);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setGeometry(354, 8, 36, 36);
  Image1 = vcl::named(new QLabel(Panel1), "Image1", "TImage");
  Image1->setGeometry(2, 2, 32, 32);

  Editor = vcl::named(new richedit::RichEdit(this), "Editor", "TRichEdit98");
  Editor->setGeometry(0, 78, 393, 139);
  // Caps typing at the most characters a sent message may have.
  Editor->SetMaxLength(MessageBody::kMaxSentChars);
  OpenLinksSafely(*Editor);

  BoldBtn = StyleButton(this, "BoldBtn", "B", 8, [](QFont& f) { f.setBold(true); });
  ItalicBtn = StyleButton(this, "ItalicBtn", "I", 32, [](QFont& f) { f.setItalic(true); });
  UnderlineBtn = StyleButton(this, "UnderlineBtn", "U", 56, [](QFont& f) { f.setUnderline(true); });
  connect(BoldBtn, &QToolButton::clicked, this, [this] { BoldBtnClick(); });
  connect(ItalicBtn, &QToolButton::clicked, this, [this] { ItalicBtnClick(); });
  connect(UnderlineBtn, &QToolButton::clicked, this, [this] { UnderlineBtnClick(); });
  SpeedButton4 = vcl::named(new QToolButton(this), "SpeedButton4", "TSpeedButton");
  SpeedButton4->setGeometry(88, 54, 23, 22);
  SpeedButton4->setAutoRaise(true);
  SpeedButton4->setIconSize(QSize(20, 20));
  const SendWindowPictures& pictures = SharedSendWindowPictures();
  SpeedButton4->setIcon(pictures.emoticonButton);
  connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });

  LMDFontComboBox1 = vcl::named(new QComboBox(this), "LMDFontComboBox1", "TLMDFontComboBox");
  LMDFontComboBox1->setGeometry(120, 54, 121, 22);
  // Every installed family; SetFace appends a face the list lacks.
  LMDFontComboBox1->addItems(QFontDatabase::families());
  LMDColorComboBox1 = vcl::named(new QComboBox(this), "LMDColorComboBox1", "TLMDColorComboBox");
  LMDColorComboBox1->setGeometry(248, 54, 73, 22);
  LMDColorComboBox1->setIconSize(QSize(28, 12));
  // Each item holds its QColor as data, read back by Choices and LMDColorComboBox1Change; item i
  // is coded colour i, which SetColour relies on.
  for (std::size_t i = 0; i < CodedColours().size(); ++i)
    LMDColorComboBox1->addItem(pictures.swatches[i], QString(), CodedColours()[i]);
  LMDFontSizeComboBox1 =
      vcl::named(new QComboBox(this), "LMDFontSizeComboBox1", "TLMDFontSizeComboBox");
  // Clear of the window's right edge by as much as the bold button is of its left one.
  LMDFontSizeComboBox1->setGeometry(328, 54, 57, 22);
  for (int size : kSizes) LMDFontSizeComboBox1->addItem(QString::number(size));
  LMDFontSizeComboBox1->setCurrentIndex(0);
  // Connected only after the lists are filled: adding a first item makes it current, which would
  // otherwise restyle the editor during construction.
  connect(LMDFontComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { LMDFontComboBox1Change(); });
  connect(LMDColorComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { LMDColorComboBox1Change(); });
  connect(LMDFontSizeComboBox1, &QComboBox::currentIndexChanged, this,
          [this] { LMDFontSizeComboBox1Change(); });

  TntButton1 = vcl::named(new QPushButton(QString::fromUtf8("聊天记录"), this), "TntButton1",
                          "TElPopupButton");
  TntButton1->setGeometry(6, 222, 75, 21);
  TntButton2 = vcl::named(new QPushButton(QString::fromUtf8("对话模式"), this), "TntButton2",
                          "TElPopupButton");
  TntButton2->setGeometry(86, 222, 75, 21);
  TntButton2->setVisible(false);
  // The history button grows into the hidden button's room, up to the cancel button.
  ShareRowByText({TntButton1}, -1, 186);
  TntButton3 = vcl::named(new QPushButton(QString::fromUtf8("取消发送"), this), "TntButton3",
                          "TElPopupButton");
  TntButton3->setGeometry(192, 222, 75, 21);
  TntSpeedButton1 = vcl::named(new QPushButton(QString::fromUtf8("送消息"), this),
                               "TntSpeedButton1", "TElGraphicButton");
  TntSpeedButton1->setGeometry(272, 222, 75, 21);
  TntLabel3 = vcl::named(new QLabel(QStringLiteral("ALT+S"), this), "TntLabel3", "TLabel");
  TntLabel3->setGeometry(350, 222, 43, 21);
  connect(TntButton1, &QPushButton::clicked, this, [this] { TntButton1Click(); });
  connect(TntButton3, &QPushButton::clicked, this, [this] { TntButton3Click(); });
  connect(TntSpeedButton1, &QPushButton::clicked, this, [this] { TntSpeedButton1Click(); });
  connect(LV1, &QListWidget::itemDoubleClicked, this, [this] { LV1DblClick(); });
}

void TTntForm14::MakeMenus() {
  TntPopupMenu1 = vcl::named(new QMenu(this), "TntPopupMenu1", "TTntPopupMenu");
  TntMenuItem1 = vcl::named(TntPopupMenu1->addAction(QString::fromUtf8("剪切")), "TntMenuItem1",
                            "TTntMenuItem");
  TntMenuItem2 = vcl::named(TntPopupMenu1->addAction(QString::fromUtf8("复制")), "TntMenuItem2",
                            "TTntMenuItem");
  TntMenuItem3 = vcl::named(TntPopupMenu1->addAction(QString::fromUtf8("粘贴")), "TntMenuItem3",
                            "TTntMenuItem");
  connect(TntMenuItem1, &QAction::triggered, Editor, &QTextEdit::cut);
  connect(TntMenuItem2, &QAction::triggered, Editor, &QTextEdit::copy);
  connect(TntMenuItem3, &QAction::triggered, Editor, &QTextEdit::paste);
  // Replaces the editor's own context menu with cut, copy and paste from TntPopupMenu1.
  Editor->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Editor, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TntPopupMenu1->popup(Editor->mapToGlobal(at)); });

  TntPopupMenu2 = vcl::named(new QMenu(this), "TntPopupMenu2", "TTntPopupMenu");
  TntMenuItem4 = vcl::named(TntPopupMenu2->addAction(QString::fromUtf8("复制记录")), "TntMenuItem4",
                            "TTntMenuItem");
  TntMenuItem5 = vcl::named(TntPopupMenu2->addAction(QString::fromUtf8("删除记录")), "TntMenuItem5",
                            "TTntMenuItem");
  for (const auto& [menu, item, picture] :
       {std::tuple{TntPopupMenu1, TntMenuItem1, CommandPicture::Cut},
        std::tuple{TntPopupMenu1, TntMenuItem2, CommandPicture::Copy},
        std::tuple{TntPopupMenu1, TntMenuItem3, CommandPicture::Paste},
        std::tuple{TntPopupMenu2, TntMenuItem4, CommandPicture::CopyRecord},
        std::tuple{TntPopupMenu2, TntMenuItem5, CommandPicture::DeleteRecord}})
    ShowCommandPicture(menu, item, picture);
  connect(TntMenuItem4, &QAction::triggered, this, [this] { TntMenuItem4Click(); });
  connect(TntMenuItem5, &QAction::triggered, this, [this] { TntMenuItem5Click(); });
  LV1->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports the request in its viewport's coordinates, so the point is mapped from
  // the viewport, not from LV1.
  connect(LV1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { TntPopupMenu2->popup(LV1->viewport()->mapToGlobal(at)); });
}

// Lock disables the send button, and Acknowledge and ShowAgain enable it again.
bool TTntForm14::Pending() const {
  return !TntSpeedButton1->isEnabled();
}

// A snapshot of the style controls, passed with the editor to BuildMessageBody.
SendChoices TTntForm14::Choices() const {
  SendChoices c;
  c.face = LMDFontComboBox1->currentText();
  c.sizeText = LMDFontSizeComboBox1->currentText();
  c.colour = LMDColorComboBox1->currentData().value<QColor>();
  c.bold = BoldBtn->isChecked();
  c.italic = ItalicBtn->isChecked();
  c.underline = UnderlineBtn->isChecked();
  return c;
}

// Matches case-insensitively (MatchFixedString), so "mono" selects "Mono"; an unknown face is
// appended and selected. A changed index fires LMDFontComboBox1Change, which restyles the editor's
// whole text.
void TTntForm14::SetFace(const QString& face) {
  int i = LMDFontComboBox1->findText(face, Qt::MatchFixedString);
  if (i < 0) {
    LMDFontComboBox1->addItem(face);
    i = LMDFontComboBox1->count() - 1;
  }
  LMDFontComboBox1->setCurrentIndex(i);
}

// The colour's code is its index, since the list was filled in CodedColours order; a change
// restyles the editor through LMDColorComboBox1Change.
void TTntForm14::SetColour(const QColor& colour) {
  const int i = ColourCode(colour);
  LMDColorComboBox1->setCurrentIndex(i);
}

void TTntForm14::TntSpeedButton1Click() {
  if (Pending()) return;  // the keys reach a locked window too
  // Hidden before any check: a failure brings it back through SendFailed, and an empty editor
  // leaves it hidden.
  hide();
  ChatSendPort& port = Role<ChatSendPort>::Get();
  if (!port.LoggedIn()) return SendFailed(sendwindow::kNotLoggedInLine);
  if (!Editor->HasText()) return;
  const std::optional<MessageBody> body = BuildMessageBody(*Editor, Choices());
  // Empty when the body cannot be built or OutgoingMessage::Of refuses it; either way, like a
  // refused Send, the user sees kSendFailedLine and keeps the text.
  const std::optional<OutgoingMessage> out =
      body ? OutgoingMessage::Of(ContactNumber(), *body) : std::nullopt;
  if (!out || !port.Send(FrameMessage, out->frameBody)) return SendFailed(kSendFailedLine);
  // Stored only when the server confirms it: until then it lives in this locked window.
  outgoing_ = Outgoing{out->packed, db::ToTDateTime(QDateTime::currentDateTime())};
  // From here Pending() holds: the editor is read-only and further send keys are ignored until
  // Acknowledge, ConnectionLost or a re-enabled button.
  Lock();
}

// Shows the notice line, then brings the window back in front with its text untouched and the
// caret in the editor.
void TTntForm14::SendFailed(int line) {
  ShowNoticeLine(line);
  show();
  raise();
  Editor->setFocus();
}

void TTntForm14::Lock() {
  Editor->setReadOnly(true);
  TntSpeedButton1->setEnabled(false);
}

void TTntForm14::Acknowledge() {
  // Only a message on its way is acknowledged; a stray acknowledgement must not empty what
  // the user is writing.
  if (!Pending()) return;
  // Without a kept copy nothing is stored, but the window is still cleared and closed.
  if (outgoing_) {
    const Outgoing sent = *outgoing_;
    // A failed store returns the window unlocked with its text, so the user can send again.
    if (!StoreChatMessage(ContactNumber(), true, sent.packed, sent.sentAt)) {
      ShowAgain();
      return;
    }
  }
  outgoing_.reset();
  Editor->Clear();
  Editor->setReadOnly(false);
  // Enabling the button also runs the EnabledChange branch of eventFilter.
  TntSpeedButton1->setEnabled(true);
  Close();  // the window waited hidden
}

// True when a pending message was given back to the user; false when nothing was on its way.
bool TTntForm14::ConnectionLost() {
  if (!Pending()) return false;
  ShowAgain();
  return true;
}

// Drops the kept copy and unlocks, so a later acknowledgement finds nothing pending and stores
// nothing.
void TTntForm14::ShowAgain() {
  outgoing_.reset();
  TntSpeedButton1->setEnabled(true);  // the editor follows
  show();
  raise();
  Editor->setFocus();
}

void TTntForm14::TntButton1Click() {
  ToggleHistory();
}

// Called once the history list has loaded: the caret returns to the editor, but only while the
// window is shown.
void TTntForm14::HistoryLoaded() {
  FocusEditorIfVisible();
}

void TTntForm14::TntButton3Click() {
  // Close hides the window even when the close is refused.
  Close();
  // A refused close keeps the text of the message that is still on its way.
  if (!Pending()) Editor->Clear();
}

// Points the shared palette at this editor, so a picked emoticon goes here, and places the palette
// at a fixed offset from this window's frame corner.
void TTntForm14::SpeedButton4Click() {
  TTntForm15* palette = EmoticonPalette();
  palette->SetEditor(Editor);
  palette->move(frameGeometry().left() + 80, frameGeometry().top() + 102);
  palette->show();
  palette->raise();
  palette->activateWindow();
}

void TTntForm14::FocusEditorIfVisible() {
  if (isVisible()) Editor->setFocus();
}

// Selection and caret survive: the cursor is saved, the whole text takes the attribute, then the
// cursor is restored. For example, with characters 2 to 4 selected and bold pressed, all the text
// turns bold and 2 to 4 stay selected.
void TTntForm14::ApplyToWholeText(const QTextCharFormat& attribute, bool focus) {
  const QTextCursor before = Editor->textCursor();
  Editor->selectAll();
  Editor->mergeCurrentCharFormat(attribute);
  Editor->setTextCursor(before);
  // What is typed at the insertion point takes it too.
  Editor->mergeCurrentCharFormat(attribute);
  if (focus) FocusEditorIfVisible();
}

// The editor's default format records the choice as well as the text; the buttons pass focus
// false, the combo boxes true.
void TTntForm14::BoldBtnClick() {
  QTextCharFormat f;
  f.setFontWeight(BoldBtn->isChecked() ? QFont::Bold : QFont::Normal);
  richedit::CharFormat d = Editor->DefaultFormat();
  d.bold = BoldBtn->isChecked();
  Editor->SetDefaultFormat(d);
  ApplyToWholeText(f, false);
}

void TTntForm14::ItalicBtnClick() {
  QTextCharFormat f;
  f.setFontItalic(ItalicBtn->isChecked());
  richedit::CharFormat d = Editor->DefaultFormat();
  d.italic = ItalicBtn->isChecked();
  Editor->SetDefaultFormat(d);
  ApplyToWholeText(f, false);
}

void TTntForm14::UnderlineBtnClick() {
  QTextCharFormat f;
  f.setFontUnderline(UnderlineBtn->isChecked());
  richedit::CharFormat d = Editor->DefaultFormat();
  d.underline = UnderlineBtn->isChecked();
  Editor->SetDefaultFormat(d);
  ApplyToWholeText(f, false);
}

void TTntForm14::LMDColorComboBox1Change() {
  const QColor colour = LMDColorComboBox1->currentData().value<QColor>();
  QTextCharFormat f;
  f.setForeground(colour);
  Editor->SetDefaultColour(colour);
  ApplyToWholeText(f, true);
}

void TTntForm14::LMDFontSizeComboBox1Change() {
  // toInt gives 0 for text that is no number; such a size, or a negative one, is ignored.
  const int points = LMDFontSizeComboBox1->currentText().toInt();
  if (points <= 0) return;
  QTextCharFormat f;
  f.setFontPointSize(points);
  richedit::CharFormat d = Editor->DefaultFormat();
  d.points = points;
  Editor->SetDefaultFormat(d);
  ApplyToWholeText(f, true);
}

void TTntForm14::LMDFontComboBox1Change() {
  const QString face = LMDFontComboBox1->currentText();
  // An empty face text changes nothing.
  if (face.isEmpty()) return;
  QTextCharFormat f;
  f.setFontFamilies(QStringList{face});
  richedit::CharFormat d = Editor->DefaultFormat();
  d.face = face;
  Editor->SetDefaultFormat(d);
  ApplyToWholeText(f, true);
}

void TTntForm14::TntMenuItem4Click() {
  LV1->CopySelected();
}

void TTntForm14::TntMenuItem5Click() {
  LV1->DeleteSelected();
}

// Renders the selected history entry, text and emoticons, into the editor; with no entry selected
// nothing happens.
void TTntForm14::LV1DblClick() {
  const MSG_LINE* e = LV1->Selected();
  if (!e) return;
  RenderStyledText(e->text, *Editor, QByteArrayView(e->emoticons), false);
  FocusEditorIfVisible();
}

// Returns true when the key was taken. Alt+S and Ctrl+Enter send, and Ctrl+H toggles the history
// from any child; Ctrl+C and Delete act on the list only when the list has the key, so in the
// editor they keep their usual meaning.
bool TTntForm14::PreviewKey(QObject* target, QKeyEvent* e) {
  const Qt::KeyboardModifiers chord = KeyChord(e);
  const int key = e->key();
  if (chord == Qt::AltModifier && key == Qt::Key_S) {
    TntSpeedButton1Click();
    return true;
  }
  if (chord == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
    TntSpeedButton1Click();
    return true;
  }
  if (chord == Qt::ControlModifier && key == Qt::Key_H) {
    TntButton1Click();
    return true;
  }
  if (target == LV1 && chord == Qt::ControlModifier && key == Qt::Key_C) {
    TntMenuItem4Click();
    return true;
  }
  if (target == LV1 && chord == Qt::NoModifier && key == Qt::Key_Delete) {
    TntMenuItem5Click();
    return true;
  }
  return false;
}

bool TTntForm14::eventFilter(QObject* watched, QEvent* e) {
  // Enabled again (the acknowledgement, a re-login): the editor takes input again too.
  if (watched == TntSpeedButton1 && e->type() == QEvent::EnabledChange &&
      TntSpeedButton1->isEnabled()) {
    Editor->setReadOnly(false);
    // A window unlocked without an acknowledgement waits for none: a send starts afresh.
    outgoing_.reset();
  }
  // Key presses seen here pass PreviewKey first.
  if (e->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (PreviewKey(watched, key)) return true;
    // The size list offers its sixteen sizes only; typing picks none.
    if (watched == LMDFontSizeComboBox1 && !key->text().isEmpty() && key->text().at(0).isPrint())
      return true;
  }
  // Everything else, the enabled change included, goes on to ConversationForm.
  return ConversationForm::eventFilter(watched, e);
}
