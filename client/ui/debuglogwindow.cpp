#include "client/ui/debuglogwindow.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

QPointer<TTntForm3> TntForm3;

namespace {

QPlainTextEdit* makeMemo(QWidget* parent, const char* name) {
  auto* m = vcl::named(new QPlainTextEdit(parent), name, "TTntMemo");
  m->setReadOnly(true);
  m->setLineWrapMode(QPlainTextEdit::NoWrap);
  m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m->setMaximumBlockCount(TTntForm3::kMaxLines);
  // Lines are trace text from anywhere, peers included: never markup.
  m->setUndoRedoEnabled(false);
  return m;
}

}  // namespace

TTntForm3::TTntForm3(QWidget* parent)
    : TTntForm(QStringLiteral("TntForm3"), parent,
               Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QString::fromUtf8("调试输出"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  TntMemo1 = makeMemo(this, "TntMemo1");
  TntMemo1->setFixedHeight(201);
  TntMemo2 = makeMemo(this, "TntMemo2");
  layout->addWidget(TntMemo1);
  layout->addWidget(TntMemo2, 1);
  // A single border: the window keeps its designed size.
  setFixedSize(520, 420);
  TntMemo1->viewport()->installEventFilter(this);
  TntMemo2->viewport()->installEventFilter(this);
  // The program's window (TntForm3) shows the log's lines; none are kept while it is missing.
  SetDebugLogSink([](DebugMemo memo, const QString& line) {
    if (TntForm3) TntForm3->AppendLine(memo, line);
  });
}

void TTntForm3::AppendLine(DebugMemo memo, const QString& line) {
  QPlainTextEdit* m = memo == DebugMemo::Lower ? TntMemo2 : TntMemo1;
  m->appendPlainText(line);
}

QStringList TTntForm3::Lines(DebugMemo memo) const {
  const QPlainTextEdit* m = memo == DebugMemo::Lower ? TntMemo2 : TntMemo1;
  QStringList out;
  if (m->document()->isEmpty()) return out;
  for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) out.append(b.text());
  return out;
}

void TTntForm3::TntMemo1DblClick() {
  TntMemo1->clear();
}
void TTntForm3::TntMemo2DblClick() {
  TntMemo2->clear();
}

bool TTntForm3::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == TntMemo1->viewport()) TntMemo1DblClick();
    if (watched == TntMemo2->viewport()) TntMemo2DblClick();
  }
  return TTntForm::eventFilter(watched, event);
}
