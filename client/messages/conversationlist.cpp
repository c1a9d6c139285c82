/*
 * Table model over one conversation. Load fetches only serial numbers, and data() fills a row's
 * four texts lazily through readAround, which marks a batch of rows read and looks them up with
 * one range query. The rows and the read counter are mutable so that the const data() path can
 * cache. RemoveRowsAt deletes rows between the model's remove signals so that views stay in step.
 */
#include "client/messages/conversationlist.h"

#include <algorithm>

#include "client/messages/historylines.h"
#include "client/messages/messagebody.h"
#include "client/messages/storedmessages.h"
#include "platform/richedit/richedit.h"

void ConversationList::Load(std::int32_t contact, const QString& ownName, const QString& peerName) {
  // Everything changes inside one reset, so views never see a half-built list.
  beginResetModel();
  contact_ = contact;
  ownName_ = ownName;
  peerName_ = peerName;
  rows_.clear();
  rowsRead_ = 0;
  const std::vector<std::int32_t> serials = ConversationSerials(contact);
  rows_.resize(serials.size());
  // Each row starts unread with empty texts until a view asks for it.
  for (size_t i = 0; i < serials.size(); ++i) rows_[i].serialnum = serials[i];
  endResetModel();
}

void ConversationList::Clear() {
  beginResetModel();
  // The names and the read count are left as they are; the next Load sets them again.
  contact_ = 0;
  rows_.clear();
  endResetModel();
}

void ConversationList::SetHeaders(const QStringList& headers) {
  headers_ = headers;
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

std::int32_t ConversationList::SerialAt(int row) const {
  // Rows out of range give serial 0.
  return row >= 0 && row < rowCount() ? rows_[size_t(row)].serialnum : 0;
}

void ConversationList::RemoveRowsAt(std::vector<int> rows) {
  // Sorting, dropping duplicates and dropping out-of-range rows lets the loop assume strictly
  // rising valid indices. For example, with 9 rows, {5,3,3,9,4} becomes {3,4,5}, which is then
  // removed in one run from 3 to 5.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  rows.erase(
      std::remove_if(rows.begin(), rows.end(), [this](int r) { return r < 0 || r >= rowCount(); }),
      rows.end());
  // From the end, so that the rows still to go keep their places; each run of neighbours at
  // once, so that taking out every row of a long conversation stays quick.
  while (!rows.empty()) {
    const int last = rows.back();
    int first = last;
    rows.pop_back();
    while (!rows.empty() && rows.back() == first - 1) {
      first = rows.back();
      rows.pop_back();
    }
    beginRemoveRows({}, first, last);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    endRemoveRows();
  }
}

QString ConversationList::OneLine(const QString& text) {
  QString line = text;
  for (QChar& c : line)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(richedit::kObjectChar))
      c = QLatin1Char(' ');
  return line;
}

void ConversationList::readAround(int row) const {
  // The batch spans kBatchBefore rows above and kBatchAfter rows below, clipped to the list. For
  // example, row 10 of 30 reads rows 0 to 29, because 10+48=58 is clipped to 29.
  const int first = std::max(0, row - kBatchBefore);
  const int last = std::min(rowCount() - 1, row + kBatchAfter);
  // Rows are marked read before the lookup, so a serial missing from the table stays blank and is
  // not asked for again.
  for (int i = first; i <= last; ++i) rows_[size_t(i)].read = true;
  const std::vector<StoredMessage> stored =
      ConversationRows(contact_, rows_[size_t(first)].serialnum, rows_[size_t(last)].serialnum);
  int at = first;
  for (const StoredMessage& m : stored) {
    // Both lists are in serial order: walk them side by side.
    while (at <= last && rows_[size_t(at)].serialnum < m.serialnum) ++at;
    if (at > last) break;
    // A stored message whose serial has no row here is skipped without moving past the next row.
    if (rows_[size_t(at)].serialnum != m.serialnum) continue;
    Row& r = rows_[size_t(at)];
    r.texts[0] = m.sent ? ownName_ : peerName_;
    r.texts[1] = ShortDateText(m.time);
    r.texts[2] = LongTimeText(m.time);
    r.texts[3] = OneLine(MessageBody::Read(m.body).text);
    // Only rows that were found in the table are counted.
    ++rowsRead_;
  }
}

int ConversationList::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int ConversationList::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ConversationList::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns) return {};
  // UserRole returns the serial without triggering a read.
  if (role == Qt::UserRole) return rows_[size_t(index.row())].serialnum;
  // Only the display and tooltip roles ask for text, so other roles never read the table.
  if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
  if (!rows_[size_t(index.row())].read) readAround(index.row());
  return rows_[size_t(index.row())].texts[index.column()];
}

QVariant ConversationList::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < headers_.size())
    return headers_[section];
  return QAbstractTableModel::headerData(section, orientation, role);
}
