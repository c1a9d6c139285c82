#pragma once
// The send-message window (TTntForm14, one per contact): the user writes one message in one
// style (font, size, bold, italic, underline, colour for the whole text, emoticons from the
// palette) and sends it. A sent message leaves the window hidden and locked (editor
// read-only, send button disabled) until the server's acknowledgement closes it; while it
// is locked the window cannot be closed, only hidden.
//
// A send that cannot go out (not logged in, or the connection fails while sending) shows a
// notice and leaves the window shown and writable with its text, and nothing is stored.
// Whenever the send button is enabled again (also by a re-login, which enables the send
// button of every send window), the editor is writable again too.
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>
#include <optional>
#include <vector>

#include "client/chat/conversationform.h"
#include "client/messages/packedmessage.h"
#include "client/messages/styledtext.h"

namespace richedit {
class RichEdit;
}

class TTntForm14 : public ConversationForm {
  Q_OBJECT
 public:
  static constexpr int kCompactHeight = 248;
  static constexpr int kFullHeight = 455;
  // The notice of a message that did not go out, or whose connection ended before the server
  // took it.
  static constexpr int kSendFailedLine = 51;
  static constexpr int kSizes[] = {9, 10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 48, 60, 72};

  TTntForm14();
  ~TTntForm14() override;

  // A message is out and its acknowledgement has not come.
  bool Pending() const;
  // The choices of the format controls as the message body takes them.
  SendChoices Choices() const;
  // The font list's face; a face the system does not have is added to the list.
  void SetFace(const QString& face);
  void SetColour(const QColor& colour);
  // The server took the message: it is stored as sent (at the time it went out), the editor
  // is emptied and writable, and the window closes. When the history cannot take it, the
  // window comes back with its text instead (the store's notice says why).
  void Acknowledge();
  // The connection ended before the acknowledgement came: nothing was stored, and the window
  // comes back writable with its text, so that the user can send it again. Returns whether a
  // message was waiting.
  bool ConnectionLost();

  // Send (also Alt+S and Ctrl+Enter).
  void TntSpeedButton1Click();
  // History on/off (also Ctrl+H).
  void TntButton1Click();
  // Cancel: closes (refused while a message is pending), then empties the editor.
  void TntButton3Click();
  // The emoticon palette, for this window's editor.
  void SpeedButton4Click();
  void BoldBtnClick();
  void ItalicBtnClick();
  void UnderlineBtnClick();
  void LMDColorComboBox1Change();
  void LMDFontSizeComboBox1Change();
  void LMDFontComboBox1Change();
  // History list: copy record (also Ctrl+C), delete record (also Delete), re-insert.
  void TntMenuItem4Click();
  void TntMenuItem5Click();
  void LV1DblClick();

  QGroupBox* TntGroupBox1 = nullptr;
  QLabel* TntLabel1 = nullptr;
  QLabel* TntLabel2 = nullptr;
  QLabel* TntStaticText1 = nullptr;  // number
  QLabel* TntStaticText2 = nullptr;  // nickname
  QToolButton* BoldBtn = nullptr;
  QToolButton* ItalicBtn = nullptr;
  QToolButton* UnderlineBtn = nullptr;
  QToolButton* SpeedButton4 = nullptr;
  QComboBox* LMDFontComboBox1 = nullptr;
  QComboBox* LMDColorComboBox1 = nullptr;
  QComboBox* LMDFontSizeComboBox1 = nullptr;
  richedit::RichEdit* Editor = nullptr;
  QPushButton* TntButton1 = nullptr;
  QPushButton* TntButton2 = nullptr;
  QPushButton* TntButton3 = nullptr;
  QPushButton* TntSpeedButton1 = nullptr;
  QLabel* TntLabel3 = nullptr;     // "ALT+S"
  QMenu* TntPopupMenu1 = nullptr;  // editor: cut, copy, paste
  QAction* TntMenuItem1 = nullptr;
  QAction* TntMenuItem2 = nullptr;
  QAction* TntMenuItem3 = nullptr;
  QMenu* TntPopupMenu2 = nullptr;  // history: copy record, delete record
  QAction* TntMenuItem4 = nullptr;
  QAction* TntMenuItem5 = nullptr;

 protected:
  bool CanClose() override { return !Pending(); }
  bool PreviewKey(QObject* target, QKeyEvent* e) override;
  bool KeepsSerialNumbers() const override { return true; }
  void HistoryLoaded() override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // However the window goes (its buttons, the window manager's close, a send that went out,
  // being freed), the emoticon palette opened for its editor goes with it.
  void hideEvent(QHideEvent* e) override;

 private:
  void ClosePalette();
  void MakeControls();
  void MakeMenus();
  // A send that did not go out: the notice, and the window back for the user.
  void SendFailed(int line);
  void Lock();
  // Shown again, writable, with its text.
  void ShowAgain();

  // The message on its way, kept until the server acknowledges it.
  struct Outgoing {
    PackedMessage packed;
    double sentAt = 0;  // TDateTime
  };
  std::optional<Outgoing> outgoing_;
  // Sets one attribute on the whole text and on what is typed next.
  void ApplyToWholeText(const QTextCharFormat& attribute, bool focus);
  void FocusEditorIfVisible();
};

// The emoticon button's picture and the colour list's swatches are alike in every send
// window: made once for the process and shared by all, so that opening and closing windows
// neither draws them again nor leaves copies of its own in Qt's pixmap cache.
struct SendWindowPictures {
  QIcon emoticonButton;
  std::vector<QIcon> swatches;  // one a coded colour, in the codes' order
};
const SendWindowPictures& SharedSendWindowPictures();
// Made again on the next use (the client's reset: the emoticons may come from another folder).
void ForgetSendWindowPictures();
