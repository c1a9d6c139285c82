/*
 * A list widget whose items carry no text of their own. entries_ holds one MSG_LINE per item, in
 * the same order, and the Painter delegate sizes and draws each row from its entry. Load rebuilds
 * both from the contact's newest stored messages. Selected maps the first selected item back to
 * its entry by row, and CopySelected and DeleteSelected work through it.
 */
#include "client/chat/historylist.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QStyledItemDelegate>

#include "client/messages/storedmessages.h"

namespace historylist {

class Painter : public QStyledItemDelegate {
 public:
  explicit Painter(HistoryList* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const MSG_LINE* e = entry(index);
    // An item without an entry gets one line's height; an entry of three lines asks for 48 pixels.
    const int lines = e ? static_cast<int>(e->lines.size()) : 1;
    return QSize(option.rect.width(), HistoryList::kLineHeight * lines);
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QRect r = option.rect;
    if (r.isEmpty()) return;
    const MSG_LINE* e = entry(index);
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, selected ? option.palette.highlight() : QBrush(Qt::white));
    if (e) {
      p->setFont(option.font);
      for (int i = 0; i < e->lines.size(); ++i) {
        p->setPen(i == 0 ? QColor(Qt::red) : QColor(Qt::blue));
        const QRect line(r.left(), r.top() + HistoryList::kLineHeight * i, r.width(),
                         HistoryList::kLineHeight);
        p->drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, e->lines[i]);
      }
    }
    p->restore();
  }

 private:
  const MSG_LINE* entry(const QModelIndex& index) const {
    const int i = index.row();
    const auto& entries = list_->Entries();
    // A row outside entries_ gives null, which paint draws as a blank row.
    return i >= 0 && i < static_cast<int>(entries.size()) ? &entries[static_cast<size_t>(i)]
                                                          : nullptr;
  }
  const HistoryList* list_;
};

}  // namespace historylist

HistoryList::HistoryList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new historylist::Painter(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Row heights vary with each entry's line count, so uniform sizes cannot be assumed.
  setUniformItemSizes(false);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
}

void HistoryList::ClearEntries() {
  clear();
  entries_.clear();
}

void HistoryList::Load(std::int32_t contact, bool keepSerial) {
  // Items and entries are cleared together so that row i keeps matching entry i.
  ClearEntries();
  const std::vector<StoredMessage> rows = NewestStoredMessages(contact);
  entries_.reserve(rows.size());
  for (const StoredMessage& row : rows) {
    entries_.push_back(MakeHistoryLine(row, contact, keepSerial));
    new QListWidgetItem(this);  // drawn from its entry; its own text is not shown
  }
}

const MSG_LINE* HistoryList::Selected() const {
  const QList<QListWidgetItem*> items = selectedItems();
  if (items.isEmpty()) return nullptr;
  const int i = row(items.first());
  return i >= 0 && i < static_cast<int>(entries_.size()) ? &entries_[static_cast<size_t>(i)]
                                                         : nullptr;
}

bool HistoryList::CopySelected() const {
  const MSG_LINE* e = Selected();
  if (!e) return false;
  QApplication::clipboard()->setText(e->text);
  return true;
}

bool HistoryList::DeleteSelected() {
  const MSG_LINE* e = Selected();
  if (!e) return false;
  // The entry's index is its offset in entries_, which equals its item's row while the two stay
  // aligned.
  const int i = static_cast<int>(e - entries_.data());
  // The stored row is deleted first; the entry and item are then removed regardless of that call's
  // outcome.
  DeleteStoredMessage(e->serialnum);
  entries_.erase(entries_.begin() + i);
  delete takeItem(i);
  // The delegate paints from entries_, so the viewport is repainted after entries shift.
  viewport()->update();
  return true;
}
