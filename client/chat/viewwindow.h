#pragma once
// The message view (TTntForm16, one per contact): one received message at a time, in the
// writer's style with its emoticons, with its date and time; reply opens the send window,
// next shows the contact's next unread message, and the history unfolds below.
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include "client/chat/conversationform.h"

namespace richedit {
class RichEdit;
}

class TTntForm16 : public ConversationForm {
  Q_OBJECT
 public:
  static constexpr int kCompactHeight = 231;
  static constexpr int kFullHeight = 440;
  static constexpr int kMaxShownChars = 800;

  TTntForm16();

  // Reply (also Ctrl+B): the contact's send window, then this view closes.
  void TntButton1Click();
  // History on/off (also Ctrl+H).
  void TntButton2Click();
  // Close.
  void TntButton3Click();
  // The contact's next unread message.
  void TntButton4Click();
  // History list: copy record.
  void TntMenuItem2Click();

  QGroupBox* TntGroupBox1 = nullptr;
  QLabel* TntLabel1 = nullptr;
  QLabel* TntLabel2 = nullptr;
  QLabel* TntLabel3 = nullptr;
  QLabel* TntLabel4 = nullptr;
  QLabel* TntStaticText1 = nullptr;  // number
  QLabel* TntStaticText2 = nullptr;  // nickname
  QLabel* TntStaticText3 = nullptr;  // date
  QLabel* TntStaticText4 = nullptr;  // time
  richedit::RichEdit* Editor = nullptr;
  QPushButton* TntButton1 = nullptr;
  QPushButton* TntButton2 = nullptr;
  QPushButton* TntButton3 = nullptr;
  QPushButton* TntButton4 = nullptr;
  QLabel* TntLabel5 = nullptr;     // "ALT+M"
  QMenu* TntPopupMenu1 = nullptr;  // editor: copy
  QAction* TntMenuItem1 = nullptr;
  QMenu* TntPopupMenu2 = nullptr;  // history: copy record
  QAction* TntMenuItem2 = nullptr;

 protected:
  bool PreviewKey(QObject* target, QKeyEvent* e) override;
  bool KeepsSerialNumbers() const override { return false; }

 private:
  void MakeControls();
  void MakeMenus();
};
