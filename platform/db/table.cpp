#include "platform/db/table.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>
#include <algorithm>

#include "platform/db/connection.h"
#include "platform/db/session.h"

namespace db {
namespace {
const QString kRowid = QStringLiteral("rowid");

QString columnRef(const QString& name) {
  return name.compare(kRowid, Qt::CaseInsensitive) == 0 ? kRowid : Quoted(name);
}
}  // namespace

Table::Table(Session* session, const QString& tableName)
    : session_(session), name_(tableName), conn_(std::make_unique<Connection>()) {}

Table::~Table() {
  Close();
}

QString Table::FileName() const {
  return session_ ? session_->TableFile(name_) : QString();
}

bool Table::Exists() const {
  return session_ && IsIdentifier(name_) && QFileInfo(FileName()).isFile();
}

bool Table::fail(ErrorKind kind, const QString& text) {
  errorKind_ = kind;
  error_ = text;
  ReportError(text);
  return false;
}

bool Table::failFromConnection(const QString& what) {
  return fail(conn_->errorKind() == ErrorKind::None ? ErrorKind::Io : conn_->errorKind(),
              QStringLiteral("%1 %2: %3").arg(what, name_, conn_->error()));
}

void Table::checkActive(const char* what) const {
  if (state_ == State::Inactive)
    throw Error(
        ErrorKind::Misuse,
        QStringLiteral("%1 on table %2, which is not open").arg(QLatin1String(what), name_));
}

int Table::fieldIndex(const QString& name) const {
  for (int i = 0; i < structure_.fields.size(); ++i)
    if (structure_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool Table::Open() {
  if (Active()) return true;
  errorKind_ = ErrorKind::None;
  error_.clear();
  if (!session_ || !IsIdentifier(name_))
    return fail(ErrorKind::Misuse, QStringLiteral("table without a session or a valid name"));
  if (!Exists())
    return fail(ErrorKind::Missing, QStringLiteral("table %1 does not exist").arg(name_));
  if (!conn_->open(FileName(), session_->Key(), false, session_->BusyTimeoutMs()))
    return failFromConnection(QStringLiteral("cannot open table"));
  TableStructure st;
  if (!ReadStructure(*conn_, name_, &st)) {
    failFromConnection(QStringLiteral("cannot read the structure of table"));
    conn_->close();
    return false;
  }
  const QString check = conn_->integrityCheck();
  if (check != QLatin1String("ok")) {
    conn_->close();
    return fail(ErrorKind::Damaged, QStringLiteral("table %1 is damaged: %2").arg(name_, check));
  }
  structure_ = st;
  // The index and the filter may have been chosen before the table was opened.
  const QString wantedIndex = indexName_;
  indexName_.clear();
  fields_.clear();
  for (int i = 0; i < structure_.fields.size(); ++i) fields_.push_back(Field(this, i));
  state_ = State::Browse;
  if (!SetIndexName(wantedIndex)) {
    Close();
    return fail(ErrorKind::Damaged,
                QStringLiteral("table %1 has no index %2").arg(name_, wantedIndex));
  }
  for (const auto& c : filter_)
    if (fieldIndex(c.first) < 0) {
      const QString f = c.first;
      Close();
      return fail(ErrorKind::Misuse, QStringLiteral("table %1 has no field %2").arg(name_, f));
    }
  QStringList cols;
  for (const FieldDef& f : structure_.fields) cols.append(Quoted(f.name));
  fetch_ =
      std::make_unique<Statement>(*conn_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                              .arg(cols.join(QLatin1String(", ")), Quoted(name_)));
  if (!fetch_->ok()) {
    failFromConnection(QStringLiteral("cannot read table"));
    Close();
    return false;
  }
  values_.fill(QVariant(), structure_.fields.size());
  assigned_.assign(structure_.fields.size(), false);
  invalidate();
  currentRowid_ = 0;
  hasCurrent_ = false;
  pos_ = -1;
  First();
  return true;
}

void Table::Close() {
  if (state_ == State::Inactive) return;
  if (InTransaction()) conn_->rollback();
  fetch_.reset();
  conn_->close();
  state_ = State::Inactive;
  rowids_.clear();
  pos_ = -1;
  eof_ = bof_ = true;
  currentRowid_ = 0;
  hasCurrent_ = false;
  values_.clear();
}

QStringList Table::IndexFields() const {
  if (indexName_.isEmpty()) return structure_.primaryKey;
  for (const IndexDef& ix : structure_.indexes)
    if (ix.name == indexName_) return ix.fields;
  return structure_.primaryKey;
}

bool Table::SetIndexName(const QString& name) {
  if (!Active()) {
    indexName_ = name;
    return true;
  }
  QString canonical;
  bool found = name.isEmpty();
  if (!found && structure_.primaryKey.size() == 1 &&
      structure_.primaryKey[0].compare(name, Qt::CaseInsensitive) == 0)
    found = true;  // the primary index, named after its field
  for (const IndexDef& ix : structure_.indexes)
    if (!found && ix.name.compare(name, Qt::CaseInsensitive) == 0) {
      canonical = ix.name;
      found = true;
    }
  if (!found) return false;
  checkBrowse();
  indexName_ = canonical;
  invalidate();
  return true;
}

bool Table::SetFilter(const Filter& conditions) {
  if (Active()) {
    for (const auto& c : conditions)
      if (fieldIndex(c.first) < 0 && c.first.compare(kRowid, Qt::CaseInsensitive) != 0)
        return fail(ErrorKind::Misuse,
                    QStringLiteral("table %1 has no field %2").arg(name_, c.first));
    checkBrowse();
  }
  filter_ = conditions;
  invalidate();
  if (Active()) First();
  return true;
}

void Table::ClearFilter() {
  if (Active()) checkBrowse();
  filter_.clear();
  invalidate();
  if (Active()) First();
}

QString Table::orderClause() const {
  QStringList parts;
  for (const QString& f : IndexFields()) parts.append(columnRef(f));
  parts.append(kRowid);
  return QStringLiteral(" ORDER BY ") + parts.join(QLatin1String(", "));
}

QString Table::whereClause(const QStringList& extra) const {
  QStringList parts;
  for (const auto& c : filter_) parts.append(columnRef(c.first) + QStringLiteral(" = ?"));
  for (const QString& f : extra) parts.append(columnRef(f) + QStringLiteral(" = ?"));
  return parts.isEmpty() ? QString()
                         : QStringLiteral(" WHERE ") + parts.join(QLatin1String(" AND "));
}

bool Table::reloadView() {
  Statement s(*conn_, QStringLiteral("SELECT rowid FROM ") + Quoted(name_) + whereClause({}) +
                          orderClause());
  int i = 1;
  for (const auto& c : filter_) s.bind(i++, c.second);
  std::vector<qint64> ids;
  while (s.next()) ids.push_back(s.columnInt(0));
  if (s.failed() || !s.ok()) return failFromConnection(QStringLiteral("cannot read table"));
  rowids_ = std::move(ids);
  stale_ = false;
  const auto it =
      hasCurrent_ ? std::find(rowids_.begin(), rowids_.end(), currentRowid_) : rowids_.end();
  if (it != rowids_.end()) {
    pos_ = int(it - rowids_.begin());
  } else if (rowids_.empty()) {
    pos_ = -1;
    eof_ = bof_ = true;
  } else {
    pos_ = std::clamp(pos_, 0, int(rowids_.size()) - 1);
  }
  hasCurrent_ = pos_ >= 0;
  currentRowid_ = hasCurrent_ ? rowids_[pos_] : 0;
  return true;
}

bool Table::ensureView() {
  return !stale_ || reloadView();
}

bool Table::fetchCurrent() {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!hasCurrent_) break;
    fetch_->reset();
    fetch_->bind(1, currentRowid_);
    if (fetch_->next()) {
      for (int i = 0; i < values_.size(); ++i) values_[i] = fetch_->column(i);
      fetch_->reset();
      return true;
    }
    const bool failed = fetch_->failed();
    fetch_->reset();
    if (failed) return failFromConnection(QStringLiteral("cannot read a row of"));
    // Gone: another connection removed it. Re-read the view and take the row now there.
    hasCurrent_ = false;
    if (!reloadView()) return false;
  }
  values_.fill(QVariant(), structure_.fields.size());
  return true;
}

bool Table::positionOn(qint64 rowid) {
  if (!ensureView()) return false;
  auto it = std::find(rowids_.begin(), rowids_.end(), rowid);
  if (it == rowids_.end()) {  // written by another connection since the view was read
    currentRowid_ = rowid;
    hasCurrent_ = true;
    if (!reloadView()) return false;
    it = std::find(rowids_.begin(), rowids_.end(), rowid);
    if (it == rowids_.end()) {  // and gone again: the cursor takes the row now there
      fetchCurrent();
      return false;
    }
  }
  pos_ = int(it - rowids_.begin());
  currentRowid_ = rowid;
  hasCurrent_ = true;
  eof_ = bof_ = false;
  return fetchCurrent();
}

bool Table::checkBrowse() {
  if (state_ == State::Edit || state_ == State::Insert) return Post();
  return true;
}

void Table::First() {
  checkActive("First");
  checkBrowse();
  ensureView();
  pos_ = rowids_.empty() ? -1 : 0;
  hasCurrent_ = pos_ >= 0;
  currentRowid_ = hasCurrent_ ? rowids_[0] : 0;
  bof_ = true;
  eof_ = rowids_.empty();
  fetchCurrent();
}

void Table::Last() {
  checkActive("Last");
  checkBrowse();
  ensureView();
  pos_ = int(rowids_.size()) - 1;
  hasCurrent_ = pos_ >= 0;
  currentRowid_ = hasCurrent_ ? rowids_[pos_] : 0;
  eof_ = true;
  bof_ = rowids_.empty();
  fetchCurrent();
}

void Table::Next() {
  checkActive("Next");
  checkBrowse();
  ensureView();
  if (pos_ + 1 < int(rowids_.size())) {
    currentRowid_ = rowids_[++pos_];
    eof_ = bof_ = false;
    fetchCurrent();
  } else {
    eof_ = true;
  }
}

void Table::Prior() {
  checkActive("Prior");
  checkBrowse();
  ensureView();
  if (pos_ > 0) {
    currentRowid_ = rowids_[--pos_];
    eof_ = bof_ = false;
    fetchCurrent();
  } else {
    bof_ = true;
  }
}

bool Table::Eof() {
  return !Active() || eof_;
}
bool Table::Bof() {
  return !Active() || bof_;
}

int Table::RecordCount() {
  checkActive("RecordCount");
  ensureView();
  return int(rowids_.size());
}

void Table::Refresh() {
  checkActive("Refresh");
  checkBrowse();
  invalidate();
  ensureView();
  fetchCurrent();
}

bool Table::FindKey(const QVariantList& key) {
  checkActive("FindKey");
  QStringList fields = IndexFields();
  if (fields.isEmpty()) fields = QStringList{kRowid};
  if (key.isEmpty() || key.size() > fields.size())
    throw Error(ErrorKind::Misuse, QStringLiteral("FindKey on %1 with %2 values for %3 fields")
                                       .arg(name_)
                                       .arg(key.size())
                                       .arg(fields.size()));
  return Locate(fields.mid(0, key.size()), key);
}

bool Table::Locate(const QStringList& fields, const QVariantList& values) {
  checkActive("Locate");
  if (fields.isEmpty() || fields.size() != values.size())
    throw Error(ErrorKind::Misuse,
                QStringLiteral("Locate on %1: fields and values differ").arg(name_));
  for (const QString& f : fields)
    if (fieldIndex(f) < 0 && f.compare(kRowid, Qt::CaseInsensitive) != 0)
      throw Error(ErrorKind::Misuse, QStringLiteral("table %1 has no field %2").arg(name_, f));
  checkBrowse();
  Statement s(*conn_, QStringLiteral("SELECT rowid FROM ") + Quoted(name_) + whereClause(fields) +
                          orderClause() + QStringLiteral(" LIMIT 1"));
  int i = 1;
  for (const auto& c : filter_) s.bind(i++, c.second);
  for (const QVariant& v : values) s.bind(i++, v);
  if (!s.next()) {
    if (s.failed() || !s.ok()) failFromConnection(QStringLiteral("cannot search table"));
    return false;
  }
  const qint64 rowid = s.columnInt(0);
  s.reset();
  return positionOn(rowid);
}

Field& Table::FieldByName(const QString& name) {
  const int i = fieldIndex(name);
  if (i < 0 || i >= int(fields_.size()))
    throw Error(ErrorKind::Misuse, QStringLiteral("table %1 has no field %2").arg(name_, name));
  return fields_[i];
}

Field* Table::FindField(const QString& name) {
  const int i = fieldIndex(name);
  return i < 0 || i >= int(fields_.size()) ? nullptr : &fields_[i];
}

QVariant Table::value(int i) const {
  return i >= 0 && i < values_.size() ? values_[i] : QVariant();
}

void Table::setValue(int i, const QVariant& v) {
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(ErrorKind::Misuse, QStringLiteral("field %1 of table %2 set outside Edit or Append")
                                       .arg(structure_.fields[i].name, name_));
  values_[i] = v;
  assigned_[i] = true;
}

void Table::Append() {
  checkActive("Append");
  checkBrowse();
  state_ = State::Insert;
  values_.fill(QVariant(), structure_.fields.size());
  for (int i = 0; i < values_.size(); ++i) values_[i] = structure_.fields[i].defaultValue;
  assigned_.assign(values_.size(), false);
}

void Table::Edit() {
  checkActive("Edit");
  if (state_ == State::Edit) return;
  checkBrowse();
  ensureView();
  if (!hasCurrent_)
    throw Error(ErrorKind::Misuse,
                QStringLiteral("Edit on table %1 without a current row").arg(name_));
  fetchCurrent();  // edit what the file holds now
  state_ = State::Edit;
  assigned_.assign(values_.size(), false);
}

bool Table::checkRow(QString* why) const {
  for (int i = 0; i < structure_.fields.size(); ++i) {
    const FieldDef& f = structure_.fields[i];
    const QVariant& v = values_[i];
    const bool isNull = !v.isValid() || v.isNull();
    if (f.required && isNull && (assigned_[i] || state_ == State::Insert) &&
        f.type != FieldType::AutoInc) {
      *why = QStringLiteral("field %1 of table %2 needs a value").arg(f.name, name_);
      return false;
    }
    if (assigned_[i] && f.type == FieldType::Blob && f.size > 0 && !isNull) {
      const qsizetype n = v.toByteArray().size();
      if (n != 0 && n != f.size) {
        *why = QStringLiteral("field %1 of table %2 holds %3 bytes instead of %4")
                   .arg(f.name, name_)
                   .arg(n)
                   .arg(f.size);
        return false;
      }
    }
  }
  return true;
}

bool Table::Post() {
  if (state_ == State::Browse || state_ == State::Inactive) return true;
  QString why;
  if (!checkRow(&why)) {
    afterWriteFailure();
    return fail(ErrorKind::Constraint, QStringLiteral("row not stored: ") + why);
  }
  return state_ == State::Insert ? postInsert() : postEdit();
}

bool Table::postInsert() {
  QStringList cols, marks;
  QVariantList vals;
  for (int i = 0; i < structure_.fields.size(); ++i) {
    if (!assigned_[i]) continue;
    cols.append(Quoted(structure_.fields[i].name));
    marks.append(QStringLiteral("?"));
    vals.append(values_[i]);
  }
  const QString sql = cols.isEmpty()
                          ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(name_))
                          : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Quoted(name_), cols.join(QLatin1String(", ")),
                                     marks.join(QLatin1String(", ")));
  Statement s(*conn_, sql);
  for (int i = 0; i < vals.size(); ++i) s.bind(i + 1, vals[i]);
  s.next();
  if (!s.ok() || s.failed()) {
    afterWriteFailure();
    return failFromConnection(QStringLiteral("row not stored in"));
  }
  state_ = State::Browse;
  currentRowid_ = sqlite3_last_insert_rowid(conn_->handle());
  hasCurrent_ = true;
  invalidate();
  eof_ = bof_ = false;
  fetchCurrent();
  return true;
}

bool Table::postEdit() {
  QStringList sets;
  QVariantList vals;
  qint64 newRowid = currentRowid_;
  for (int i = 0; i < structure_.fields.size(); ++i) {
    if (!assigned_[i]) continue;
    sets.append(Quoted(structure_.fields[i].name) + QStringLiteral(" = ?"));
    vals.append(values_[i]);
    if (i == structure_.rowidField) newRowid = values_[i].toLongLong();
  }
  state_ = State::Browse;
  if (sets.isEmpty()) return true;
  Statement s(*conn_, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                          .arg(Quoted(name_), sets.join(QLatin1String(", "))));
  int i = 1;
  for (const QVariant& v : vals) s.bind(i++, v);
  s.bind(i, currentRowid_);
  s.next();
  if (!s.ok() || s.failed()) {
    afterWriteFailure();
    return failFromConnection(QStringLiteral("row not changed in"));
  }
  if (conn_->changes() == 0) {  // another connection removed the row since Edit
    afterWriteFailure();
    return fail(ErrorKind::Missing,
                QStringLiteral("row not changed in %1: it was removed meanwhile").arg(name_));
  }
  currentRowid_ = newRowid;
  invalidate();
  fetchCurrent();
  return true;
}

void Table::afterWriteFailure() {
  // Nothing was written; the cursor shows the row it was on.
  state_ = State::Browse;
  assigned_.assign(values_.size(), false);
  const ErrorKind kind = errorKind_;
  const QString text = error_;
  invalidate();
  fetchCurrent();
  errorKind_ = kind;
  error_ = text;
}

void Table::Cancel() {
  if (state_ != State::Edit && state_ != State::Insert) return;
  state_ = State::Browse;
  assigned_.assign(values_.size(), false);
  fetchCurrent();
}

bool Table::Delete() {
  checkActive("Delete");
  if (state_ == State::Insert) {
    Cancel();
    return true;
  }
  Cancel();
  ensureView();
  if (!hasCurrent_)
    return fail(ErrorKind::Misuse,
                QStringLiteral("Delete on table %1 without a current row").arg(name_));
  Statement s(*conn_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Quoted(name_)));
  s.bind(1, currentRowid_);
  s.next();
  if (!s.ok() || s.failed()) return failFromConnection(QStringLiteral("row not deleted from"));
  rowids_.erase(rowids_.begin() + pos_);
  if (rowids_.empty()) {
    pos_ = -1;
    eof_ = bof_ = true;
  } else if (pos_ >= int(rowids_.size())) {
    pos_ = int(rowids_.size()) - 1;
    eof_ = true;
  } else {
    eof_ = false;
  }
  hasCurrent_ = pos_ >= 0;
  currentRowid_ = hasCurrent_ ? rowids_[pos_] : 0;
  fetchCurrent();
  return true;
}

bool Table::StartTransaction() {
  checkActive("StartTransaction");
  if (!conn_->begin()) return failFromConnection(QStringLiteral("cannot start a transaction on"));
  return true;
}

bool Table::Commit() {
  checkActive("Commit");
  checkBrowse();
  if (!conn_->commit()) {
    failFromConnection(QStringLiteral("cannot commit on"));
    Rollback();
    return false;
  }
  return true;
}

void Table::Rollback() {
  checkActive("Rollback");
  Cancel();
  conn_->rollback();
  invalidate();
  ensureView();
  fetchCurrent();
}

bool Table::InTransaction() const {
  return conn_->inTransaction();
}

bool Table::Restructure(const QList<FieldDef>& addFields, const QString& description) {
  if (Active())
    return fail(ErrorKind::Misuse, QStringLiteral("restructure of open table %1").arg(name_));
  if (!session_) return fail(ErrorKind::Misuse, QStringLiteral("table without a session"));
  return RestructureTable(*session_, name_, addFields, description);
}

bool Table::Repair() {
  if (Active())
    return fail(ErrorKind::Misuse, QStringLiteral("repair of open table %1").arg(name_));
  if (!session_) return fail(ErrorKind::Misuse, QStringLiteral("table without a session"));
  return RepairTable(*session_, name_);
}

sqlite3* Table::NativeHandle() const {
  return conn_->handle();
}

}  // namespace db
