#pragma once
// The stored side of the contact groups: the rows of tables `friend`, `blacklist` and
// `stranger` of one account, found by (ID, contact) with the account's number as a bound
// value, and the account's list stamps in its `user` row. Every call does nothing (and
// answers "none") while the database module or its table is not open.
//
// The friend and black-list groups mirror their tables; the `stranger` table keeps every
// stranger that ever wrote, whatever the group shows.
#include <QByteArray>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "client/contacts/contactview.h"
#include "client/store/userrecord.h"

namespace db {
class Table;
}

class ContactStore {
 public:
  struct Row {
    std::int32_t contact = 0;
    std::optional<UserRecord> record;  // none when the row has no whole record
  };
  enum class Stamp { Friend, Black, Info };

  bool Exists(ContactGroup g, std::int32_t own, std::int32_t contact);
  // The row (own, contact), created when missing; with a record, its record field too.
  bool Upsert(ContactGroup g, std::int32_t own, std::int32_t contact,
              const UserRecord* record = nullptr);
  // True when a row was there and is deleted.
  bool Delete(ContactGroup g, std::int32_t own, std::int32_t contact);
  // The account's rows in index order.
  std::vector<Row> Rows(ContactGroup g, std::int32_t own);
  // The record of an existing row; false when there is none.
  bool SetRecord(ContactGroup g, std::int32_t own, std::int32_t contact, const UserRecord& record);
  // A full list: rows for the numbers that have none, and the account's other rows deleted.
  // Returns the contacts whose rows were deleted.
  std::vector<std::int32_t> Synchronise(ContactGroup g, std::int32_t own,
                                        const std::set<std::int32_t>& numbers);
  // The stranger's row, when it has none (without a record).
  bool EnsureStrangerRow(std::int32_t own, std::int32_t number);

  std::optional<int> StampOf(std::int32_t own, Stamp s);
  bool SetStamp(std::int32_t own, Stamp s, int value);
  // One single change learnt: the stored stamp advances (249 wraps to 0). The stamp in memory
  // keeps its value until the account's row is read again.
  bool BumpStamp(std::int32_t own, Stamp s);
  // A yes/no option of the account's row ("smallButton"); false when there is no row.
  bool Option(std::int32_t own, const char* field);
  bool SetOption(std::int32_t own, const char* field, bool on);
  // The record field of the row as stored, whatever its length; empty when there is none.
  QByteArray RecordBlob(ContactGroup g, std::int32_t own, std::int32_t contact);

 private:
  // The group's table, showing only the account's rows; null when it is not open.
  static db::Table* Owned(ContactGroup g, std::int32_t own);
  // The `user` table on the account's row, in Edit; null when there is no row.
  static db::Table* EditUserRow(std::int32_t own);
  static bool Locate(db::Table& t, ContactGroup g, std::int32_t contact);
};
