#pragma once
// A navigational table over one encrypted table file.
//
// The table shows its rows in the order of the active index (IndexName: "" or the name of the
// primary key's field for the primary index, else a named index), optionally restricted by a
// filter of field = value conditions (bound, never text). A cursor walks the rows:
//
//   t.SetFilter({{"ID", own}});
//   for (t.First(); !t.Eof(); t.Next()) use(t.FieldByName("friendID").AsInteger());
//
// Writes go through Append or Edit, field setters, then Post; Delete removes the current row
// and moves to the next one. Each Post or Delete is atomic by itself; StartTransaction groups
// several. A write that fails (duplicate key, missing owner number, blob of the wrong size,
// full disk) is reported through ReportError, leaves the file as it was and returns false.
//
// CommitLater commits on a worker thread instead, so that the disk syncs of a large write hold
// up no window: the table waits for that commit to end before it does anything else, and the
// caller hears the result from its event loop.
//
// The table keeps the row numbers of its view and reads one row at a time, so other
// connections (queries) may change the file meanwhile. Writes through the tables and queries of
// the same session mark the other open views of that file for a re-read; Refresh re-reads at
// once. When another connection removes the cursor's row, the cursor keeps showing it (its last
// values): Edit + Post and Delete of it fail with ErrorKind::Missing and touch no other row,
// and Next goes on with the first row after it that is still there.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/db/dberror.h"
#include "platform/db/field.h"
#include "platform/db/tabledef.h"
#include "platform/db/tablestructure.h"

struct sqlite3;

namespace db {

class Connection;
class Session;
class Statement;

using Filter = QList<QPair<QString, QVariant>>;

class Table {
 public:
  enum class State { Inactive, Browse, Edit, Insert };

  explicit Table(Session* session = nullptr, const QString& tableName = {});
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  void SetSession(Session* session) { session_ = session; }
  Session* GetSession() const { return session_; }
  // Changes take effect at the next Open.
  void SetTableName(const QString& name) { name_ = name; }
  // Whether the file's freed space is overwritten with zeros as rows change (for a table that
  // keeps secrets: a changed or deleted value leaves no copy behind in the file). From the
  // next Open on.
  void SetScrubFreedSpace(bool scrub) { scrub_ = scrub; }
  const QString& TableName() const { return name_; }
  QString FileName() const;
  bool Exists() const;

  // Opens the file, checks key and structure and, when the session says the file needs it, runs
  // the full integrity check; the cursor goes to the first row. A file with a salt of its own is
  // checked and rewritten under the session's shared salt first. On failure LastErrorKind() is
  // Missing, Damaged, Io or Busy.
  bool Open();
  void Close();
  bool Active() const { return state_ != State::Inactive; }
  State GetState() const { return state_; }
  ErrorKind LastErrorKind() const { return errorKind_; }
  const QString& LastError() const { return error_; }

  QString Description() const { return structure_.description; }
  const QList<FieldDef>& FieldDefs() const { return structure_.fields; }
  const QList<IndexDef>& IndexDefs() const { return structure_.indexes; }

  // Selects the order; may be set before Open. Returns false (order unchanged) for an index
  // the open table does not have.
  bool SetIndexName(const QString& name);
  const QString& IndexName() const { return indexName_; }
  QStringList IndexFields() const;

  // Shows only rows whose fields equal the values. Replaces any earlier filter.
  bool SetFilter(const Filter& conditions);
  void ClearFilter();
  bool Filtered() const { return !filter_.isEmpty(); }

  void First();
  void Next();
  void Prior();
  void Last();
  bool Eof();
  bool Bof();
  int RecordCount();
  bool IsEmpty() { return RecordCount() == 0; }
  // Re-reads the view (rows changed by queries); stays on the current row when it is still there,
  // else goes to the first row after it that is left.
  void Refresh();

  // Goes to the first row of the view whose leading fields of the active index equal `key`.
  bool FindKey(const QVariantList& key);
  // Goes to the first row of the view whose `fields` equal `values`.
  bool Locate(const QStringList& fields, const QVariantList& values);

  // Throws db::Error for a field the table does not have.
  Field& FieldByName(const QString& name);
  Field* FindField(const QString& name);

  void Append();
  // Throws db::Error when there is no current row.
  void Edit();
  // False (ErrorKind::Missing) when another connection removed the edited row meanwhile.
  bool Post();
  void Cancel();
  // Removes the current row and goes to the next one. False, with no row removed, when there is
  // no current row or another connection removed it meanwhile (then the cursor moves on too).
  bool Delete();

  bool StartTransaction();
  bool Commit();
  // Commits the open transaction on a worker thread. Until the commit has ended, the other
  // tables and queries of the session wait for it before they use the same file, rather than
  // finding it locked. `done` gets the result exactly once,
  // from the event loop of this thread after the commit has ended (at the latest when the next
  // CommitLater starts or the table is closed); a failed commit is reported and rolled back first,
  // as Commit does. Until the commit has ended, every other call on the table that reaches the file
  // waits for it. With no application object there is no event loop: it commits at once and calls
  // `done` before it returns.
  void CommitLater(std::function<void(bool)> done);
  // Whether a commit of CommitLater has not told its result yet.
  bool CommitPending() const { return static_cast<bool>(laterDone_); }
  void Rollback();
  bool InTransaction() const;

  // The table must be closed for these two.
  bool Restructure(const QList<FieldDef>& addFields, const QString& description);
  bool Repair();

  // The open file's handle, for diagnostics and tests.
  sqlite3* NativeHandle() const;

 private:
  friend class Field;
  friend class Session;  // marks the view for a re-read when another connection wrote the file
  enum class RowRead { Found, Gone, Failed };
  const FieldDef& fieldDef(int i) const { return structure_.fields[i]; }
  QVariant value(int i) const;
  void setValue(int i, const QVariant& v);

  int fieldIndex(const QString& name) const;
  bool fail(ErrorKind kind, const QString& text);
  bool failFromConnection(const QString& what);
  void checkActive(const char* what) const;
  bool checkBrowse();  // posts pending changes before the cursor moves
  QString orderClause() const;
  QString whereClause(const QStringList& extra) const;
  void invalidate() { stale_ = true; }
  bool ensureView();
  bool reloadView();
  RowRead readRow();  // the current row's values from the file
  void noCurrent();
  void goTo(int index);
  void takeFollower();
  void refreshCurrent();
  bool positionOn(qint64 rowid);
  void changed();  // tells the session's other views of the file
  bool checkRow(QString* why) const;
  bool postInsert();
  bool postEdit();
  void afterWriteFailure();
  // Waits for a commit of CommitLater and takes its result (the failure handled as Commit
  // does); then tells it, when `tell`.
  void settle(bool tell = false);
  // Waits for this table's own commit of CommitLater and takes its result.
  void settleOwn();

  std::thread laterWorker_;
  bool laterOk_ = false;  // written by the worker, read after joining it
  bool laterSettled_ = false;
  std::function<void(bool)> laterDone_;
  // Held while the table lives: the worker's completion notice checks it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  quint64 laterSerial_ = 0;

  Session* session_;
  QString name_;
  std::unique_ptr<Connection> conn_;
  TableStructure structure_;
  std::deque<Field> fields_;
  QString indexName_;
  Filter filter_;
  State state_ = State::Inactive;
  ErrorKind errorKind_ = ErrorKind::None;
  QString error_;

  Session* attachedTo_ = nullptr;  // the session whose write notices the open table hears

  std::vector<qint64> rowids_;
  // The current row's index in the view; while currentGone_, the index of the first row after it
  // that is still there (rowids_.size() when none is).
  int pos_ = -1;
  bool scrub_ = false;
  bool eof_ = true;
  bool bof_ = true;
  bool stale_ = true;
  qint64 currentRowid_ = 0;
  bool hasCurrent_ = false;
  bool currentGone_ = false;  // another connection removed the current row
  QList<QVariant> values_;
  QList<QVariant> saved_;  // the current row's values while Edit or Append changes values_
  std::vector<bool> assigned_;
  std::unique_ptr<Statement> fetch_;
};

}  // namespace db
