/*
 * A Field is only a table pointer and a column index; every getter and setter asks the Table for
 * the current row at call time, so the Field follows the row as the table moves and keeps no value
 * of its own. Getters turn null into a zero-like default.
 */
#include "platform/db/field.h"

#include "platform/db/table.h"

namespace db {

const QString& Field::FieldName() const {
  return table_->fieldDef(index_).name;
}
FieldType Field::DataType() const {
  return table_->fieldDef(index_).type;
}
int Field::Size() const {
  return table_->fieldDef(index_).size;
}

QVariant Field::Value() const {
  return table_->value(index_);
}
bool Field::IsNull() const {
  const QVariant v = Value();
  // Both an invalid QVariant and a null one count as null.
  return !v.isValid() || v.isNull();
}
int Field::AsInteger() const {
  return int(AsLargeInt());
}
qint64 Field::AsLargeInt() const {
  return IsNull() ? 0 : Value().toLongLong();
}
bool Field::AsBoolean() const {
  return AsLargeInt() != 0;
}
double Field::AsFloat() const {
  return IsNull() ? 0.0 : Value().toDouble();
}
double Field::AsDateTime() const {
  return AsFloat();
}
QString Field::AsString() const {
  return IsNull() ? QString() : Value().toString();
}
QByteArray Field::AsBytes() const {
  return IsNull() ? QByteArray() : Value().toByteArray();
}

void Field::SetAsInteger(qint64 v) {
  table_->setValue(index_, QVariant(v));
}
void Field::SetAsBoolean(bool v) {
  // Stored as integer 1 or 0, which AsBoolean reads back through its non-zero test.
  table_->setValue(index_, QVariant(qint64(v ? 1 : 0)));
}
void Field::SetAsFloat(double v) {
  table_->setValue(index_, QVariant(v));
}
void Field::SetAsDateTime(double v) {
  table_->setValue(index_, QVariant(v));
}
void Field::SetAsString(const QString& v) {
  table_->setValue(index_, QVariant(v));
}
void Field::SetAsBytes(const QByteArray& v) {
  // A null QByteArray is stored as an empty, non-null one, so setting bytes never makes the field
  // null; Clear does that.
  table_->setValue(index_, QVariant(v.isNull() ? QByteArray("") : v));
}
void Field::Clear() {
  table_->setValue(index_, QVariant());
}

}  // namespace db
