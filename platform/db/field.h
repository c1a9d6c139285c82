#pragma once
// One field of a table's current row, as FieldByName returns it.
//
// Getters read the current row (a null value reads as 0, false, an empty text or no bytes);
// setters work only while the table is in Edit or Append state and change nothing in the
// file until Post.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include "platform/db/tabledef.h"

namespace db {

class Table;

class Field {
 public:
  const QString& FieldName() const;
  FieldType DataType() const;
  // The only length a non-empty blob may have (0 = any).
  int Size() const;

  bool IsNull() const;
  int AsInteger() const;
  qint64 AsLargeInt() const;
  bool AsBoolean() const;
  double AsFloat() const;
  double AsDateTime() const;  // TDateTime
  QString AsString() const;
  QByteArray AsBytes() const;
  QVariant Value() const;

  void SetAsInteger(qint64 value);
  void SetAsBoolean(bool value);
  void SetAsFloat(double value);
  void SetAsDateTime(double value);
  void SetAsString(const QString& value);
  void SetAsBytes(const QByteArray& value);
  void Clear();  // sets the field to null

 private:
  friend class Table;
  Field(Table* table, int index) : table_(table), index_(index) {}
  Table* table_;
  int index_;
};

}  // namespace db
