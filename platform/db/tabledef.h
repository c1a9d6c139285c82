#pragma once
// The structure of a table as its creator declares it: fields, primary key, named indexes
// and the description stored in the file.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

enum class FieldType {
  Integer,
  AutoInc,  // an integer row number the table assigns on insert (the primary key)
  Boolean,
  DateTime,  // TDateTime, see tdatetime.h
  Float,
  String,
  Blob,
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::Integer;
  // For blobs: the only length a non-empty value may have (0 = any length).
  int size = 0;
  // A row cannot be stored without a value here (the owner and contact numbers).
  bool required = false;
  // Value of a row that does not set the field; numbers and booleans only.
  QVariant defaultValue;
};

struct IndexDef {
  QString name;
  QStringList fields;
  bool unique = false;
};

struct TableDef {
  QString name;
  QList<FieldDef> fields;
  // The fields of the primary index; empty = the table's own row number.
  QStringList primaryKey;
  QList<IndexDef> indexes;
  QString description;
};

}  // namespace db
