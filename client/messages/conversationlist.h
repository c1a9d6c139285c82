#pragma once
// The rows of the message manager's list (TntListView1): one conversation of the own account,
// one row per stored message, oldest first, in four columns: who wrote it, the date, the time
// and the text on one line. Each row keeps its row's serial number (Qt::UserRole, the item's
// image index as the manager's commands know it).
//
// Opening a conversation reads only its serial numbers; a row's writer, date, time and text
// are read from the table the first time a view asks for them, together with the rows around
// it, so that a conversation of any length opens at once and only what is shown is read.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class ConversationList : public QAbstractTableModel {
 public:
  static constexpr int kColumns = 4;
  // How many rows one read takes around the row asked for.
  static constexpr int kBatchBefore = 16;
  static constexpr int kBatchAfter = 48;

  explicit ConversationList(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // The conversation with `contact`: its serial numbers, the name shown for the own rows and
  // for the contact's. Nothing is read yet of the rows themselves.
  void Load(std::int32_t contact, const QString& ownName, const QString& peerName);
  void Clear();
  std::int32_t Contact() const { return contact_; }

  void SetHeaders(const QStringList& headers);
  std::int32_t SerialAt(int row) const;
  // Takes the rows out of the list (whatever the table still holds).
  void RemoveRowsAt(std::vector<int> rows);
  // How many rows have been read from the table since the conversation was loaded.
  int RowsRead() const { return rowsRead_; }

  // The text as one list line: every CR, LF and emoticon mark a blank.
  static QString OneLine(const QString& text);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Row {
    std::int32_t serialnum = 0;
    bool read = false;  // looked up in the table (a row gone from it stays blank)
    QString texts[kColumns];
  };
  void readAround(int row) const;

  std::int32_t contact_ = 0;
  QString ownName_, peerName_;
  QStringList headers_;
  mutable std::vector<Row> rows_;
  mutable int rowsRead_ = 0;
};
