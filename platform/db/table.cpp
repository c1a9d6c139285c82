/*
 * Implements a cursor over one table file of a session. Open reaches the file through the
 * session's SessionKey, checks it and may rewrite its salt. It then builds a view: the rowids that
 * pass the filter, in index order, in rowids_. Each move reads the current row by rowid into
 * values_ through fetch_. Edit and Append buffer assignments that Post turns into one INSERT or
 * UPDATE. The session passes writes made by other tables on the same file to invalidate(), and a
 * stale view is read again lazily. CommitLater commits on a worker thread; settle() joins it, and
 * most methods call settle() first.
 */
#include "platform/db/table.h"

#include <sqlcipher/sqlite3.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <algorithm>
#include <unordered_map>

#include "platform/db/connection.h"
#include "platform/db/saltrewrite.h"
#include "platform/db/session.h"

namespace db {
namespace {
const QString kRowid = QStringLiteral("rowid");

// Any spelling of rowid is written bare, and every other name goes through Quoted; "RowID" comes
// out as "rowid".
QString columnRef(const QString& name) {
  return name.compare(kRowid, Qt::CaseInsensitive) == 0 ? kRowid : Quoted(name);
}
}  // namespace

// session_ may be null. FileName, Exists, Open, Restructure and Repair test it before use.
Table::Table(Session* session, const QString& tableName)
    : session_(session), name_(tableName), conn_(std::make_unique<Connection>()) {}

// Close starts with settle(true), so a CommitLater worker is joined and its callback is told
// before the table goes.
Table::~Table() {
  Close();
}

QString Table::FileName() const {
  return session_ ? session_->TableFile(name_) : QString();
}

// Is false without a session or for a name IsIdentifier rejects, and then the file system is never
// asked.
bool Table::Exists() const {
  return session_ && IsIdentifier(name_) && QFileInfo(FileName()).isFile();
}

// Keeps kind and text for the caller, reports them, and returns false so that callers can write
// `return fail(...)`.
bool Table::fail(ErrorKind kind, const QString& text) {
  // A damaged file gets the full integrity check at its next open.
  if (kind == ErrorKind::Damaged && session_) session_->NoteDamage(FileName());
  errorKind_ = kind;
  error_ = text;
  ReportError(text);
  return false;
}

// A connection error that carries no kind counts as Io. The text reads "<what> <table>:
// <connection's error>".
bool Table::failFromConnection(const QString& what) {
  return fail(conn_->errorKind() == ErrorKind::None ? ErrorKind::Io : conn_->errorKind(),
              QStringLiteral("%1 %2: %3").arg(what, name_, conn_->error()));
}

// Throws rather than returning, and only when the table is closed: Edit and Insert count as open.
void Table::checkActive(const char* what) const {
  if (state_ == State::Inactive)
    throw Error(
        ErrorKind::Misuse,
        QStringLiteral("%1 on table %2, which is not open").arg(QLatin1String(what), name_));
}

// Is a case-insensitive linear search that returns the first match, or -1.
int Table::fieldIndex(const QString& name) const {
  for (int i = 0; i < structure_.fields.size(); ++i)
    if (structure_.fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

bool Table::Open() {
  // An open table is left as it is, including any error it holds.
  if (Active()) return true;
  errorKind_ = ErrorKind::None;
  error_.clear();
  if (!session_ || !IsIdentifier(name_))
    return fail(ErrorKind::Misuse, QStringLiteral("table without a session or a valid name"));
  if (!Exists())
    return fail(ErrorKind::Missing, QStringLiteral("table %1 does not exist").arg(name_));
  // A CommitLater of another table on this file is waited for first: its connection would
  // otherwise hold the file locked.
  session_->settleCommits(name_, this);
  SessionKey& keys = session_->FileKeys();
  bool sharedSalt = false;
  // Uses create = false, since a missing file was turned away above. sharedSalt reports whether
  // the derived key opened the file rather than the password.
  if (!keys.open(*conn_, FileName(), false, session_->BusyTimeoutMs(), &sharedSalt))
    return failFromConnection(QStringLiteral("cannot open table"));
  TableStructure st;
  if (!ReadStructure(*conn_, name_, &st)) {
    failFromConnection(QStringLiteral("cannot read the structure of table"));
    conn_->close();
    return false;
  }
  // A file with a salt of its own is rewritten under the shared one, and only a sound one.
  const bool rewrite = !sharedSalt && keys.proven();
  if (rewrite || session_->NeedsIntegrityCheck(FileName())) {
    const QString check = conn_->integrityCheck();
    if (check != QLatin1String("ok")) {
      conn_->close();
      return fail(ErrorKind::Damaged, QStringLiteral("table %1 is damaged: %2").arg(name_, check));
    }
    // The session counts the check and learns that the file has been checked.
    session_->NoteIntegrityChecked(FileName());
  }
  if (rewrite) {
    QString why;
    if (!RewriteUnderSharedSalt(*conn_, keys, FileName(), name_, session_->BusyTimeoutMs(), &why))
      ReportError(QStringLiteral("table %1 keeps a salt of its own: %2").arg(name_, why));
    // A failed rewrite is only reported, and the table opens on the file's own salt. The
    // connection is checked and the structure read again, because the table may go on only on a
    // connection that still reads it.
    if (!conn_->isOpen() || !ReadStructure(*conn_, name_, &st)) {
      failFromConnection(QStringLiteral("cannot open table"));
      conn_->close();
      return false;
    }
  }
  // secure_delete makes SQLite overwrite deleted content, so rows removed through this table do
  // not linger in free pages.
  if (scrub_ && !conn_->exec(QStringLiteral("PRAGMA secure_delete = ON"))) {
    failFromConnection(QStringLiteral("cannot scrub the freed space of table"));
    conn_->close();
    return false;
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
  // A filter set while the table was closed is checked here against the structure.
  for (const auto& c : filter_)
    if (fieldIndex(c.first) < 0) {
      const QString f = c.first;
      Close();
      return fail(ErrorKind::Misuse, QStringLiteral("table %1 has no field %2").arg(name_, f));
    }
  QStringList cols;
  for (const FieldDef& f : structure_.fields) cols.append(Quoted(f.name));
  // Reads one row by rowid in structure order, so column i fills values_[i] for Field i. It has no
  // filter: a row that another connection changed out of the filter still reads.
  fetch_ =
      std::make_unique<Statement>(*conn_, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                              .arg(cols.join(QLatin1String(", ")), Quoted(name_)));
  if (!fetch_->ok()) {
    failFromConnection(QStringLiteral("cannot read table"));
    Close();
    return false;
  }
  // These three run parallel to the fields. saved_ is what Cancel restores, and assigned_ marks
  // the fields that Post will write.
  values_.fill(QVariant(), structure_.fields.size());
  saved_ = values_;
  assigned_.assign(structure_.fields.size(), false);
  invalidate();
  currentRowid_ = 0;
  hasCurrent_ = false;
  currentGone_ = false;
  pos_ = -1;
  // Being attached lets the session reach this table for tableChanged and settleCommits.
  // attachedTo_ is what Close detaches from, and the session's destructor clears it.
  session_->attachTable(this);
  attachedTo_ = session_;
  First();
  return true;
}

// settle(true) runs even on a closed table. Pending Edit or Insert values are dropped without
// Post. filter_ and indexName_ stay, so that the next Open applies them again.
void Table::Close() {
  settle(true);
  if (state_ == State::Inactive) return;
  // An uncommitted transaction is rolled back, not committed.
  if (InTransaction()) conn_->rollback();
  if (attachedTo_) attachedTo_->detachTable(this);
  attachedTo_ = nullptr;
  fetch_.reset();
  conn_->close();
  state_ = State::Inactive;
  rowids_.clear();
  pos_ = -1;
  eof_ = bof_ = true;
  currentRowid_ = 0;
  hasCurrent_ = false;
  currentGone_ = false;
  values_.clear();
  saved_.clear();
}

// An empty or unknown index name falls back to the primary key's fields. These may be empty for a
// table without one.
QStringList Table::IndexFields() const {
  if (indexName_.isEmpty()) return structure_.primaryKey;
  for (const IndexDef& ix : structure_.indexes)
    if (ix.name == indexName_) return ix.fields;
  return structure_.primaryKey;
}

// While the table is closed, any name is stored unchecked and Open checks it. With primary key
// {"Id"}, SetIndexName("id") stores "". A secondary index "ByName" asked for as "byname" is stored
// as "ByName".
bool Table::SetIndexName(const QString& name) {
  if (Active()) settle();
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
  // A pending edit is posted before the order it was made in changes.
  checkBrowse();
  indexName_ = canonical;
  invalidate();
  return true;
}

// While the table is closed, conditions are stored unchecked and checked at Open. While it is
// open, rowid is also accepted as a condition's field.
bool Table::SetFilter(const Filter& conditions) {
  if (Active()) settle();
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
  if (Active()) settle();
  if (Active()) checkBrowse();
  filter_.clear();
  invalidate();
  if (Active()) First();
}

// rowid closes the order as a tiebreak, so equal index values still come in one fixed order. Index
// (Name) gives " ORDER BY <Name>, rowid".
QString Table::orderClause() const {
  QStringList parts;
  for (const QString& f : IndexFields()) parts.append(columnRef(f));
  parts.append(kRowid);
  return QStringLiteral(" ORDER BY ") + parts.join(QLatin1String(", "));
}

// Filter conditions come first, then `extra`, all joined with AND. Callers bind values in that
// same order. A null value matches no row, as `= NULL` is never true in SQL.
QString Table::whereClause(const QStringList& extra) const {
  QStringList parts;
  for (const auto& c : filter_) parts.append(columnRef(c.first) + QStringLiteral(" = ?"));
  for (const QString& f : extra) parts.append(columnRef(f) + QStringLiteral(" = ?"));
  return parts.isEmpty() ? QString()
                         : QStringLiteral(" WHERE ") + parts.join(QLatin1String(" AND "));
}

// Reads every rowid of the filtered, ordered view. It then puts pos_ back on the current row, or
// on what followed that row when it is gone.
bool Table::reloadView() {
  Statement s(*conn_, QStringLiteral("SELECT rowid FROM ") + Quoted(name_) + whereClause({}) +
                          orderClause());
  int i = 1;
  for (const auto& c : filter_) s.bind(i++, c.second);
  std::vector<qint64> ids;
  while (s.next()) ids.push_back(s.columnInt(0));
  // On failure rowids_ and stale_ stay as they were.
  if (s.failed() || !s.ok()) return failFromConnection(QStringLiteral("cannot read table"));
  std::vector<qint64> old = std::move(rowids_);
  rowids_ = std::move(ids);
  stale_ = false;
  // Without a current row the old position means nothing. eof_ and bof_ are set only when the view
  // is empty.
  if (!hasCurrent_) {
    pos_ = -1;
    if (rowids_.empty()) eof_ = bof_ = true;
    return true;
  }
  const auto it = std::find(rowids_.begin(), rowids_.end(), currentRowid_);
  if (it != rowids_.end()) {
    pos_ = int(it - rowids_.begin());
    currentGone_ = false;
    return true;
  }
  // Another connection removed the current row. The cursor keeps it (its last values, writes
  // to it fail) and the view goes on from the first row after it that is still there.
  std::size_t from = 0;
  if (currentGone_) {
    from = std::size_t(std::max(pos_, 0));  // already the index of the row that followed it
  } else {
    // A current row missing from the old view too, such as one read before that view was taken,
    // keeps roughly its place through the clamped pos_.
    const auto was = std::find(old.begin(), old.end(), currentRowid_);
    from = was != old.end() ? std::size_t(was - old.begin()) + 1
                            : std::size_t(std::clamp(pos_, 0, int(old.size())));
  }
  // Example: old [5,7,9,11], current 7 removed, new [5,9,11]. From is 2, old[2] = 9 is found at
  // index 1, and pos_ becomes 1. If no follower is left, pos_ equals the size, and Next reaches
  // eof.
  currentGone_ = true;
  pos_ = int(rowids_.size());
  if (from < old.size()) {
    std::unordered_map<qint64, int> where;
    for (int k = 0; k < int(rowids_.size()); ++k) where.emplace(rowids_[k], k);
    for (std::size_t k = from; k < old.size(); ++k)
      if (const auto w = where.find(old[k]); w != where.end()) {
        pos_ = w->second;
        break;
      }
  }
  return true;
}

bool Table::ensureView() {
  return !stale_ || reloadView();
}

// Found fills values_; Gone means no row has this rowid; Failed has been reported. The statement
// is reset in each case, ready for the next bind.
Table::RowRead Table::readRow() {
  fetch_->reset();
  fetch_->bind(1, currentRowid_);
  if (fetch_->next()) {
    for (int i = 0; i < values_.size(); ++i) values_[i] = fetch_->column(i);
    fetch_->reset();
    return RowRead::Found;
  }
  const bool failed = fetch_->failed();
  fetch_->reset();
  if (failed) {
    failFromConnection(QStringLiteral("cannot read a row of"));
    return RowRead::Failed;
  }
  return RowRead::Gone;
}

// The cursor is on nothing: values_ become nulls of the field count, and both ends are reached.
void Table::noCurrent() {
  pos_ = -1;
  hasCurrent_ = false;
  currentGone_ = false;
  currentRowid_ = 0;
  eof_ = bof_ = true;
  values_.fill(QVariant(), structure_.fields.size());
}

// An index past the end clamps to the last row and sets eof_; a negative index clamps to 0.
void Table::goTo(int i) {
  // A row that another connection removed since the view was read is skipped: the view is
  // read again and the row that followed it is taken. Bounded, as the file may keep changing.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (rowids_.empty()) return noCurrent();
    if (i >= int(rowids_.size())) {
      i = int(rowids_.size()) - 1;
      eof_ = true;
    }
    pos_ = std::max(i, 0);
    currentRowid_ = rowids_[pos_];
    hasCurrent_ = true;
    currentGone_ = false;
    // Stops on Found, on Failed, or when the reload fails. On Gone, reloadView has set pos_ to the
    // follower. If the gone row was last, pos_ equals the size, and the next pass clamps it to the
    // new last row with eof_.
    if (readRow() != RowRead::Gone || !reloadView()) return;
    i = pos_;
  }
}

// pos_ already names the follower. For view [3,4] with 4 deleted, rowids_ is [3] and pos_ is 1:
// eof_ is set, and goTo clamps to row 3.
void Table::takeFollower() {
  if (rowids_.empty()) return noCurrent();
  eof_ = pos_ >= int(rowids_.size());
  goTo(pos_);
}

// Does nothing without a current row, or when that row is already known to be gone.
void Table::refreshCurrent() {
  if (!hasCurrent_ || currentGone_) return;
  if (readRow() == RowRead::Gone) reloadView();  // the cursor keeps the removed row
}

// Is true only when the cursor ended on exactly this rowid. The row may vanish between the reload
// and goTo, and the cursor then lands on its follower.
bool Table::positionOn(qint64 rowid) {
  if (!ensureView()) return false;
  auto it = std::find(rowids_.begin(), rowids_.end(), rowid);
  if (it == rowids_.end()) {  // written by another connection since the view was read
    if (!reloadView()) return false;
    it = std::find(rowids_.begin(), rowids_.end(), rowid);
    if (it == rowids_.end()) return false;  // and gone again: the cursor stays where it was
  }
  eof_ = bof_ = false;
  goTo(int(it - rowids_.begin()));
  return hasCurrent_ && !currentGone_ && currentRowid_ == rowid;
}

// Posts a pending Edit or Insert. state_ is Browse afterwards whether Post stored the row or not;
// the return value says which.
bool Table::checkBrowse() {
  if (state_ == State::Edit || state_ == State::Insert) return Post();
  return true;
}

// Each move begins with settle(), so that a CommitLater's result, and its rollback on failure,
// lands before the cursor reads rows.
void Table::First() {
  settle();
  checkActive("First");
  checkBrowse();
  ensureView();
  if (rowids_.empty()) return noCurrent();
  bof_ = true;
  eof_ = false;
  goTo(0);
}

void Table::Last() {
  settle();
  checkActive("Last");
  checkBrowse();
  ensureView();
  if (rowids_.empty()) return noCurrent();
  eof_ = true;
  bof_ = false;
  goTo(int(rowids_.size()) - 1);
}

void Table::Next() {
  settle();
  checkActive("Next");
  checkBrowse();
  ensureView();
  // From a removed row the next one is the row that followed it, which pos_ already names.
  const int target = currentGone_ ? pos_ : pos_ + 1;
  if (hasCurrent_ && target < int(rowids_.size())) {
    eof_ = bof_ = false;
    goTo(target);
  } else {
    eof_ = true;
  }
}

// From a gone row, pos_ - 1 is the row before the removed one. At the first row only bof_ is set.
void Table::Prior() {
  settle();
  checkActive("Prior");
  checkBrowse();
  ensureView();
  const int target = pos_ - 1;
  if (hasCurrent_ && target >= 0 && target < int(rowids_.size())) {
    eof_ = bof_ = false;
    goTo(target);
  } else {
    bof_ = true;
  }
}

// A closed table reads as being at both ends, without throwing.
bool Table::Eof() {
  return !Active() || eof_;
}
bool Table::Bof() {
  return !Active() || bof_;
}

// Counts the filtered view, read again if stale, without moving the cursor.
int Table::RecordCount() {
  settle();
  checkActive("RecordCount");
  ensureView();
  return int(rowids_.size());
}

// Forces a fresh view. With no current row it goes to the first row. From a gone row it goes to
// the follower. Otherwise the current row is read again, and its follower is taken if it vanished.
void Table::Refresh() {
  settle();
  checkActive("Refresh");
  checkBrowse();
  invalidate();
  if (!ensureView()) return;
  if (!hasCurrent_) {
    if (!rowids_.empty()) {
      bof_ = true;
      eof_ = false;
      goTo(0);
    }
  } else if (currentGone_) {
    takeFollower();
  } else if (readRow() == RowRead::Gone && reloadView()) {
    takeFollower();
  }
}

// Searches on a leading part of the index fields, or on rowid for a table without key fields.
// Index (Last, First) with key {"Smith"} locates on Last alone and takes the first Smith in view
// order.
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

// Finds the first matching row in view order within the filter. It binds the filter values, then
// `values`, in the order whereClause wrote them.
bool Table::Locate(const QStringList& fields, const QVariantList& values) {
  settle();
  checkActive("Locate");
  if (fields.isEmpty() || fields.size() != values.size())
    throw Error(ErrorKind::Misuse,
                QStringLiteral("Locate on %1: fields and values differ").arg(name_));
  // A bad field throws before checkBrowse, so a pending edit survives the misuse.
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

// The returned reference points into fields_, which Open clears and refills: it does not survive a
// reopen.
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

// An index out of range gives an invalid QVariant.
QVariant Table::value(int i) const {
  return i >= 0 && i < values_.size() ? values_[i] : QVariant();
}

// Post writes only the fields assigned here.
void Table::setValue(int i, const QVariant& v) {
  if (state_ != State::Edit && state_ != State::Insert)
    throw Error(ErrorKind::Misuse, QStringLiteral("field %1 of table %2 set outside Edit or Append")
                                       .arg(structure_.fields[i].name, name_));
  values_[i] = v;
  assigned_[i] = true;
}

// saved_ keeps the row on show for Cancel.
void Table::Append() {
  settle();
  checkActive("Append");
  checkBrowse();
  saved_ = values_;
  state_ = State::Insert;
  values_.fill(QVariant(), structure_.fields.size());
  // Defaults are shown but not marked assigned. The INSERT leaves them out, and the stored row is
  // read back after Post.
  for (int i = 0; i < values_.size(); ++i) values_[i] = structure_.fields[i].defaultValue;
  assigned_.assign(values_.size(), false);
}

// A second Edit keeps the assignments made so far. Without a current row it throws.
void Table::Edit() {
  settle();
  checkActive("Edit");
  if (state_ == State::Edit) return;
  checkBrowse();
  if (!hasCurrent_)
    throw Error(ErrorKind::Misuse,
                QStringLiteral("Edit on table %1 without a current row").arg(name_));
  // Edit what the file holds now. A row another connection removed stays the one edited (never
  // the row after it), so that Post fails.
  refreshCurrent();
  saved_ = values_;
  state_ = State::Edit;
  assigned_.assign(values_.size(), false);
}

// A required field may not be null where it is assigned, or anywhere on an Insert. AutoInc fields
// are exempt.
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
    // A fixed-size blob takes exactly its size or nothing. With size 16, both 16 bytes and 0 bytes
    // pass, but 15 bytes fail.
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

// Browse and Inactive have nothing to post and count as success. A failed check cancels the row,
// restoring saved_, and reports a Constraint error.
bool Table::Post() {
  settle();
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
  // With no field assigned, the row takes the file's defaults throughout.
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
  // The cursor moves to the new row by its rowid. pos_ is found when the invalidated view is next
  // read.
  currentRowid_ = sqlite3_last_insert_rowid(conn_->handle());
  hasCurrent_ = true;
  currentGone_ = false;
  invalidate();
  eof_ = bof_ = false;
  readRow();
  changed();
  return true;
}

// Writes only the assigned fields. state_ becomes Browse before the write is tried.
bool Table::postEdit() {
  QStringList sets;
  QVariantList vals;
  qint64 newRowid = currentRowid_;
  for (int i = 0; i < structure_.fields.size(); ++i) {
    if (!assigned_[i]) continue;
    sets.append(Quoted(structure_.fields[i].name) + QStringLiteral(" = ?"));
    vals.append(values_[i]);
    // Assigning the field at structure_.rowidField moves the row. Editing it from 7 to 12 runs
    // UPDATE … WHERE rowid = 7, and the cursor then follows 12.
    if (i == structure_.rowidField) newRowid = values_[i].toLongLong();
  }
  state_ = State::Browse;
  if (sets.isEmpty()) {  // nothing to write, but the row must still be there
    refreshCurrent();
    if (!currentGone_) return true;
    afterWriteFailure();
    return fail(ErrorKind::Missing,
                QStringLiteral("row not changed in %1: it was removed meanwhile").arg(name_));
  }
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
  // A write that succeeds but touches no row means that no row had this rowid any more.
  if (conn_->changes() == 0) {  // another connection removed the row since Edit
    afterWriteFailure();
    return fail(ErrorKind::Missing,
                QStringLiteral("row not changed in %1: it was removed meanwhile").arg(name_));
  }
  currentRowid_ = newRowid;
  invalidate();
  readRow();
  changed();
  return true;
}

// The error is saved and put back, so that a failure while re-reading inside Cancel cannot replace
// the write's own error.
void Table::afterWriteFailure() {
  // Nothing was written; the cursor shows the row it was on.
  const ErrorKind kind = errorKind_;
  const QString text = error_;
  Cancel();
  invalidate();
  errorKind_ = kind;
  error_ = text;
}

// Acts only in Edit or Insert: it restores saved_ and then reads the current row from the file
// again.
void Table::Cancel() {
  settle();
  if (state_ != State::Edit && state_ != State::Insert) return;
  state_ = State::Browse;
  assigned_.assign(values_.size(), false);
  values_ = saved_;
  refreshCurrent();
}

// In Insert, the unsaved row is only dropped. In Edit, the pending changes are discarded, not
// posted, before the delete.
bool Table::Delete() {
  settle();
  checkActive("Delete");
  if (state_ == State::Insert) {
    Cancel();
    return true;
  }
  Cancel();
  if (!hasCurrent_)
    return fail(ErrorKind::Misuse,
                QStringLiteral("Delete on table %1 without a current row").arg(name_));
  // Always the cursor's own row, by its number: never the one a re-read view shows instead.
  Statement s(*conn_, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(Quoted(name_)));
  s.bind(1, currentRowid_);
  s.next();
  if (!s.ok() || s.failed()) return failFromConnection(QStringLiteral("row not deleted from"));
  const bool removed = conn_->changes() > 0;
  if (removed) changed();
  // The row is gone either way: the cursor goes to the row that followed it.
  if (!stale_ && !currentGone_ && pos_ >= 0 && pos_ < int(rowids_.size()) &&
      rowids_[pos_] == currentRowid_) {
    // Example: view [3,5,8], pos_ 1 on row 5. After the erase the view is [3,8], and pos_ 1 names
    // 8, which takeFollower goes to. A stale or mismatched view is instead read again, which finds
    // the follower itself.
    rowids_.erase(rowids_.begin() + pos_);
    currentGone_ = true;  // pos_ now names the row that followed
  } else {
    invalidate();
    reloadView();
  }
  takeFollower();
  if (!removed)
    return fail(ErrorKind::Missing,
                QStringLiteral("row not deleted from %1: it was removed meanwhile").arg(name_));
  return true;
}

bool Table::StartTransaction() {
  settle();
  checkActive("StartTransaction");
  if (!conn_->begin()) return failFromConnection(QStringLiteral("cannot start a transaction on"));
  return true;
}

// A pending edit is posted first. A failed commit rolls back the whole transaction.
bool Table::Commit() {
  settle();
  checkActive("Commit");
  checkBrowse();
  if (!conn_->commit()) {
    failFromConnection(QStringLiteral("cannot commit on"));
    Rollback();
    return false;
  }
  return true;
}

// Drops any pending edit, then tells the other tables of the session, because rows they had seen
// may be gone.
void Table::Rollback() {
  settle();
  checkActive("Rollback");
  Cancel();
  conn_->rollback();
  changed();  // rows other views saw may be gone again
  invalidate();
  if (!ensureView()) return;
  if (currentGone_) {
    takeFollower();
  } else if (hasCurrent_ && readRow() == RowRead::Gone && reloadView()) {
    takeFollower();
  }
}

bool Table::InTransaction() const {
  // A commit under way still holds the transaction until it has ended.
  const_cast<Table*>(this)->settle();
  return conn_->inTransaction();
}

// Without a QCoreApplication there is no event loop to deliver the result: it commits at once and
// calls `done`.
void Table::CommitLater(std::function<void(bool)> done) {
  settle(true);  // an earlier commit tells its result first
  checkActive("CommitLater");
  checkBrowse();
  QCoreApplication* const app = QCoreApplication::instance();
  if (!app) {
    done(Commit());
    return;
  }
  laterDone_ = std::move(done);
  laterSettled_ = false;
  // A queued delivery carries its serial. One from an earlier call, whose result was already taken
  // through settle, is ignored.
  const quint64 serial = ++laterSerial_;
  const std::weak_ptr<int> alive = alive_;
  Connection* const c = conn_.get();
  // The worker uses the connection while the table's methods, which start with settle(), join it
  // first. The weak_ptr lets a delivery that arrives after the table is gone do nothing.
  laterWorker_ = std::thread([this, c, app, alive, serial] {
    laterOk_ = c->commit();
    // The result is taken on the table's own thread, from its event loop.
    QMetaObject::invokeMethod(
        app,
        [this, alive, serial] {
          if (alive.expired() || serial != laterSerial_) return;
          settle(true);
        },
        Qt::QueuedConnection);
  });
}

// On a failed commit, the error is recorded and the transaction rolled back. laterSettled_ marks
// the result as ready for settle(true).
void Table::settleOwn() {
  if (!laterWorker_.joinable()) return;
  laterWorker_.join();
  laterSettled_ = true;
  if (!laterOk_) {
    failFromConnection(QStringLiteral("cannot commit on"));
    Rollback();
  }
}

// Also joins the pending commits of other tables on the same file.
void Table::settle(bool tell) {
  settleOwn();
  if (attachedTo_) attachedTo_->settleCommits(name_, this);
  // Without `tell`, the result waits for the queued call, for Close, or for the next CommitLater.
  if (!tell || !laterSettled_ || !laterDone_) return;
  laterSettled_ = false;
  // The callback is moved out before it runs, so a `done` that calls CommitLater again installs
  // its own callback.
  std::function<void(bool)> done = std::move(laterDone_);
  laterDone_ = nullptr;
  done(laterOk_);
}

// Restructure and Repair work on the file itself, and only while this table is closed.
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

// Other tables of the session on the same table name, matched case-insensitively, are told to read
// their view again. This table is left alone, as it has already updated itself.
void Table::changed() {
  if (attachedTo_) attachedTo_->tableChanged(name_, this);
}

// The worker is joined first, so the handle is never handed out while a CommitLater is committing
// on it.
sqlite3* Table::NativeHandle() const {
  const_cast<Table*>(this)->settle();
  return conn_->handle();
}

}  // namespace db
