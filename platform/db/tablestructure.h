#pragma once
// Creating, reading, restructuring and repairing table files.
//
// A table file holds the table itself (named like the file) and a small metadata table with
// the description. The field types are kept in the declared column types, so that a file
// describes itself: INTEGER, BOOLEAN, DATETIME, REAL, TEXT, BLOB or BLOB(n) for a blob that
// must be empty or exactly n bytes long.
#include <QList>
#include <QString>

#include "platform/db/tabledef.h"

namespace db {

class Connection;
class Session;

// What Table::Open learns from a file.
struct TableStructure {
  QList<FieldDef> fields;
  QStringList primaryKey;   // empty: the row number orders the primary index
  int rowidField = -1;      // the field that is the row number itself, if any
  QList<IndexDef> indexes;  // named indexes (not the primary one)
  QString description;
};

// Reads the structure of `table` from an open file; false (with the connection's error set to
// Damaged) when the file holds no such table.
bool ReadStructure(Connection& c, const QString& table, TableStructure* out);

// Creates the file of a new table with its indexes and description. Never touches a file that
// exists already: that is reported and gives false. A half-made new file is removed again.
bool CreateTable(const Session& session, const TableDef& def);

// The stored description of a closed table; false when the file cannot be read.
bool ReadTableDescription(const Session& session, const QString& table, QString* description);

// Appends fields (with their defaults) and sets the description, in one transaction; the file
// keeps its key. Fields that are there already are an error, so nothing changes then.
bool RestructureTable(const Session& session, const QString& table,
                      const QList<FieldDef>& addFields, const QString& description);

// Rebuilds every index of a closed table and checks the file afterwards. A file that cannot be
// read at all (not a database, wrong key) is left exactly as it is and gives false: repair never
// puts an empty table in place of a damaged one.
bool RepairTable(const Session& session, const QString& table);

}  // namespace db
