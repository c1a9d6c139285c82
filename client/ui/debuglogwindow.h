#pragma once
// The debug log window: two lists of trace lines. It is created hidden at start-up and shown
// by the typed debug word (Ctrl+Alt+Shift) or the F7 hot key. A double-click empties a list.
// Its two text lists are made when it is first shown or either is first asked for; until then
// the window keeps the lines, as many as a list would, so that a start lays out none of them.
#include <QPointer>
#include <QStringList>

#include "client/seam/debuglog.h"
#include "platform/vcl/form.h"

class QPlainTextEdit;

class TTntForm3 : public vcl::TTntForm {
  Q_OBJECT
 public:
  // Each list keeps this many lines, dropping the oldest, so that per-packet trace lines
  // cannot grow without end over a long session.
  static constexpr int kMaxLines = 20000;

  explicit TTntForm3(QWidget* parent = nullptr);

  void AppendLine(DebugMemo memo, const QString& line);
  QStringList Lines(DebugMemo memo);
  // Empties one list, made or not.
  void Clear(DebugMemo memo);

  void TntMemo1DblClick();
  void TntMemo2DblClick();

  QPlainTextEdit* TntMemo1();  // upper, 201 pixels high
  QPlainTextEdit* TntMemo2();  // the rest

  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes both lists, with the lines kept so far.
  void MakeMemos();
  QPlainTextEdit* memo1_ = nullptr;
  QPlainTextEdit* memo2_ = nullptr;
  QStringList kept1_, kept2_;  // the lines of each list while it is not made
};

extern QPointer<TTntForm3> TntForm3;
