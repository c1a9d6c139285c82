#pragma once
// The debug log window: two lists of trace lines. It is created hidden at start-up and shown
// by the typed debug word (Ctrl+Alt+Shift) or the F7 hot key. A double-click empties a list.
#include <QPointer>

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
  QStringList Lines(DebugMemo memo) const;

  void TntMemo1DblClick();
  void TntMemo2DblClick();

  QPlainTextEdit* TntMemo1 = nullptr;  // upper, 201 pixels high
  QPlainTextEdit* TntMemo2 = nullptr;  // the rest

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

extern QPointer<TTntForm3> TntForm3;
