#pragma once
// The history list of the two message windows (LV1): the newest stored messages of one
// conversation, newest first, each item 16 pixels high per display line, its heading red and
// its paragraphs blue on white (or on the highlight colour while selected).
#include <QListWidget>
#include <cstdint>
#include <vector>

#include "client/messages/historylines.h"

class HistoryList : public QListWidget {
  Q_OBJECT
 public:
  static constexpr int kLineHeight = 16;

  explicit HistoryList(QWidget* parent = nullptr);

  // Empties the list, then reads the conversation's newest rows into it (entries keep their
  // serial numbers when `keepSerial`).
  void Load(std::int32_t contact, bool keepSerial);
  void ClearEntries();
  const std::vector<MSG_LINE>& Entries() const { return entries_; }
  // The selected entry; null when none is selected.
  const MSG_LINE* Selected() const;
  // The selected entry's text (U+FFFC included) on the clipboard; false without a selection.
  bool CopySelected() const;
  // The selected entry's row deleted from the table, the entry and its item taken out; false
  // without a selection.
  bool DeleteSelected();

 private:
  std::vector<MSG_LINE> entries_;  // in the order of the items
};
