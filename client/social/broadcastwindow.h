#pragma once
// A broadcast from the server's account 10000 (TTntForm27, one window): its date and time and
// its text with emoticons, in the broadcast's face and size (held in 9..72) and in one colour
// for the whole text. Bold, italic and underline are not shown. A right click on the text
// offers "复制" (copy).
//
// A broadcast whose stream does not inflate to a whole message body shows its date and time
// over an empty text, and a trace line says why.
#include <QMenu>
#include <QPointer>
#include <QPushButton>

#include "client/social/servernoticeform.h"

namespace richedit {
class RichEdit;
}

class TTntForm27 : public ServerNoticeForm {
  Q_OBJECT
 public:
  static constexpr int kMaxChars = 800;

  TTntForm27();

  // The broadcast that arrived at `time` (TDateTime) with its zlib stream.
  void ShowBroadcast(double time, const QByteArray& stream);

  // The whole text, and what is typed after it, in the colour of `code` taken as a whole
  // byte: codes 1 to 15 their colour, every other value black. The selection is kept.
  void LMDColorComboBox1Change(int code);
  // A right click pops the copy menu up at the mouse.
  void EditorMouseUp(Qt::MouseButton button, const QPoint& globalPos);
  void N2Click();          // copy the selection
  void TntButton3Click();  // close (hide)

  richedit::RichEdit* Editor = nullptr;
  QPushButton* TntButton3 = nullptr;
  QMenu* TntPopupMenu1 = nullptr;
  QAction* N2 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

extern QPointer<TTntForm27> TntForm27;
