#include "client/ui/debuglogwindow.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

#include <utility>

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
  // A single border: the window keeps its designed size.
  setFixedSize(520, 420);
  // The program's window (TntForm3) shows the log's lines; none are kept while it is missing.
  SetDebugLogSink([](DebugMemo memo, const QString& line) {
    if (TntForm3) TntForm3->AppendLine(memo, line);
  });
}

void TTntForm3::MakeMemos() {
  if (memo1_) return;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  memo1_ = makeMemo(this, "TntMemo1");
  memo1_->setFixedHeight(201);
  memo2_ = makeMemo(this, "TntMemo2");
  layout->addWidget(memo1_);
  layout->addWidget(memo2_, 1);
  memo1_->viewport()->installEventFilter(this);
  memo2_->viewport()->installEventFilter(this);
  // The kept lines go in as they came, one paragraph each, as if the lists had been there.
  for (const QString& line : std::exchange(kept1_, {})) memo1_->appendPlainText(line);
  for (const QString& line : std::exchange(kept2_, {})) memo2_->appendPlainText(line);
}

QPlainTextEdit* TTntForm3::TntMemo1() {
  MakeMemos();
  return memo1_;
}

QPlainTextEdit* TTntForm3::TntMemo2() {
  MakeMemos();
  return memo2_;
}

void TTntForm3::setVisible(bool visible) {
  if (visible) MakeMemos();
  TTntForm::setVisible(visible);
}

void TTntForm3::AppendLine(DebugMemo memo, const QString& line) {
  const bool lower = memo == DebugMemo::Lower;
  if (QPlainTextEdit* m = lower ? memo2_ : memo1_) {
    m->appendPlainText(line);
    return;
  }
  // A line is at least one paragraph, so the newest kMaxLines lines hold all that a list
  // would show.
  QStringList& kept = lower ? kept2_ : kept1_;
  kept.append(line);
  if (kept.size() > kMaxLines) kept.removeFirst();
}

QStringList TTntForm3::Lines(DebugMemo memo) {
  const QPlainTextEdit* m = memo == DebugMemo::Lower ? TntMemo2() : TntMemo1();
  QStringList out;
  if (m->document()->isEmpty()) return out;
  for (QTextBlock b = m->document()->begin(); b.isValid(); b = b.next()) out.append(b.text());
  return out;
}

void TTntForm3::Clear(DebugMemo memo) {
  const bool lower = memo == DebugMemo::Lower;
  if (QPlainTextEdit* m = lower ? memo2_ : memo1_)
    m->clear();
  else
    (lower ? kept2_ : kept1_).clear();
}

void TTntForm3::TntMemo1DblClick() {
  Clear(DebugMemo::Upper);
}
void TTntForm3::TntMemo2DblClick() {
  Clear(DebugMemo::Lower);
}

bool TTntForm3::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (memo1_ && watched == memo1_->viewport()) TntMemo1DblClick();
    if (memo2_ && watched == memo2_->viewport()) TntMemo2DblClick();
  }
  return TTntForm::eventFilter(watched, event);
}
