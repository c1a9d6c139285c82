/*
 * Wraps one SQLCipher handle and the statements prepared on it. open keys the handle and proves
 * the key by reading the schema, and attach does the same for a second file under a checked alias.
 * Errors from either class land in the Connection through fail or setError, as a kind from KindOf
 * plus text. A process-wide count, guarded by a mutex and keyed by resolved path, tracks how many
 * connections hold each file, and close gives back every count this connection took.
 */
#include "platform/db/connection.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <mutex>

#include "platform/win/ownerfiles.h"

namespace db {
namespace {

QMutex& openFilesLock() {
  static QMutex m;
  return m;
}
QHash<QString, int>& openFiles() {
  static QHash<QString, int> files;
  return files;
}
// A table file and the journals SQLite keeps beside it, owner-only.
void narrowFiles(const QString& path) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    win::NarrowToOwner(path + QLatin1String(suffix));
}

// The folder resolved, so that two spellings of one file count as one; the file itself may not
// exist yet.
QString fileIdentity(const QString& path) {
  const QFileInfo info(path);
  const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
  // canonicalFilePath is empty for a folder that does not exist, and then the plain absolute path
  // is used.
  return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

}  // namespace

bool IsIdentifier(const QString& name) {
  // At most 64 characters with no leading digit; for example "t1" passes, while "1t" and
  // "my-table" do not.
  if (name.isEmpty() || name.size() > 64 || name.at(0).isDigit()) return false;
  for (QChar ch : name) {
    const char16_t u = ch.unicode();
    const bool ok =
        (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
    if (!ok) return false;
  }
  return true;
}

QString Quoted(const QString& name) {
  // Inner quotes are not escaped; names that pass IsIdentifier contain none.
  return QLatin1Char('"') + name + QLatin1Char('"');
}

ErrorKind KindOf(int code) {
  // Extended codes keep the primary code in the low byte, so SQLITE_IOERR_READ (266) masks to
  // SQLITE_IOERR (10).
  switch (code & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return ErrorKind::None;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_SCHEMA:
      return ErrorKind::Damaged;
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
      return ErrorKind::Io;
    case SQLITE_CONSTRAINT:
    case SQLITE_TOOBIG:
    case SQLITE_MISMATCH:
      return ErrorKind::Constraint;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ErrorKind::Busy;
    // Any unlisted code, such as SQLITE_ERROR or SQLITE_MISUSE, counts as misuse.
    default:
      return ErrorKind::Misuse;
  }
}

Connection::~Connection() {
  close();
}

int Connection::OpenCount(const QString& path) {
  QMutexLocker lock(&openFilesLock());
  return openFiles().value(fileIdentity(path));
}

void Connection::track(const QString& path) {
  const QString id = fileIdentity(path);
  tracked_.append(id);
  QMutexLocker lock(&openFilesLock());
  ++openFiles()[id];
}

void PrepareLibrary() {
  static std::once_flag once;
  std::call_once(once, [] {
    // No bulk allocation of page cache lines per connection; pages still come from the
    // library's own allocator, one at a time. Refused (and harmless) once the library is
    // initialised, e.g. by a test that opened a file through the library directly.
    sqlite3_config(SQLITE_CONFIG_PAGECACHE, static_cast<void*>(nullptr), 0, 0);
  });
}

bool Connection::open(const QString& path, QByteArrayView key, bool create, int busyTimeoutMs) {
  PrepareLibrary();
  close();
  path_ = path;
  kind_ = ErrorKind::None;
  error_.clear();
  // A new file is made owner-only before SQLite writes a byte into it (SQLite would make it
  // 0644, and its journals take the file's mode); a file of an earlier build is narrowed.
  if (create) win::CreateOwnerFile(path);
  narrowFiles(path);
  // NOMUTEX: the handle does no locking of its own, so a connection must be used by one thread at
  // a time.
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr);
  // Kept even on failure, since SQLite usually returns a handle then, and fail reads its error
  // before close frees it.
  db_ = db;
  if (rc != SQLITE_OK) {
    fail(QStringLiteral("cannot open"));
    close();
    return false;
  }
  track(path);
  // Extended codes give finer errors; KindOf masks them back when choosing the kind.
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  if (sqlite3_key(db_, key.data(), int(key.size())) != SQLITE_OK) {
    fail(QStringLiteral("cannot set the key of"));
    close();
    return false;
  }
  // The key is only tried when the first page is read: a wrong key and a file that is not a
  // database both show here as SQLITE_NOTADB.
  {
    Statement probe(*this, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    // A prepare failure or a failing step both count, while a step that returns a row or ends
    // cleanly does not.
    if (!probe.ok() || (!probe.next() && probe.failed())) {
      if (kind_ == ErrorKind::None) setError(ErrorKind::Damaged, QStringLiteral("unreadable"));
      const ErrorKind kind = kind_;
      const QString text = error_;
      close();
      kind_ = kind;
      error_ = text;
      return false;
    }
  }
  return true;
}

void Connection::close() {
  // close_v2 defers the real close until any unfinalized statements are finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  QMutexLocker lock(&openFilesLock());
  for (const QString& id : tracked_)
    if (--openFiles()[id] <= 0) openFiles().remove(id);
  tracked_.clear();
}

bool Connection::fail(const QString& what) {
  // With no handle there is no error to read, so SQLITE_CANTOPEN is reported.
  const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN;
  const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("no handle");
  ErrorKind kind = KindOf(code);
  // fail always records an error, so a handle whose last code is OK still yields Misuse.
  if (kind == ErrorKind::None) kind = ErrorKind::Misuse;
  setError(
      kind,
      QStringLiteral("%1 %2: %3 (code %4)").arg(what, QFileInfo(path_).fileName(), msg).arg(code));
  return false;
}

void Connection::setError(ErrorKind kind, const QString& text) {
  kind_ = kind;
  error_ = text;
}

bool Connection::exec(const QString& sql) {
  Statement s(*this, sql);
  if (!s.ok()) return false;
  while (s.next()) {
  }
  return !s.failed();
}

bool Connection::attach(const QString& path, const QString& alias, QByteArrayView key) {
  // The alias goes into statement text, so it must pass IsIdentifier first.
  if (!IsIdentifier(alias)) {
    setError(ErrorKind::Misuse, QStringLiteral("bad alias for an attached table"));
    return false;
  }
  narrowFiles(path);
  Statement s(*this, QStringLiteral("ATTACH DATABASE ? AS %1 KEY ?").arg(Quoted(alias)));
  if (!s.ok()) return false;
  // The path travels as a bound value and needs no quoting.
  s.bind(1, path);
  // The key is bound in place, so that no copy of it stays behind in SQLite's memory.
  sqlite3_bind_blob64(s.handle(), 2, key.data(), sqlite3_uint64(key.size()), SQLITE_STATIC);
  s.next();
  if (s.failed()) return false;
  // As with open(), a wrong key only shows once a page of the file is read.
  Statement probe(*this,
                  QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(Quoted(alias)));
  if (!probe.ok() || (!probe.next() && probe.failed())) {
    // Detached again so that the alias is not left bound to a file that cannot be read.
    exec(QStringLiteral("DETACH DATABASE %1").arg(Quoted(alias)));
    if (kind_ == ErrorKind::None) setError(ErrorKind::Damaged, QStringLiteral("unreadable"));
    return false;
  }
  track(path);
  return true;
}

bool Connection::begin() {
  // With IMMEDIATE, a busy file fails here, after the busy timeout, instead of at the first write.
  return exec(QStringLiteral("BEGIN IMMEDIATE"));
}
bool Connection::commit() {
  return exec(QStringLiteral("COMMIT"));
}
void Connection::rollback() {
  // Skipped outside a transaction, where ROLLBACK would fail and overwrite the recorded error.
  if (inTransaction()) exec(QStringLiteral("ROLLBACK"));
}
int Connection::changes() const {
  return db_ ? sqlite3_changes(db_) : 0;
}

bool Connection::inTransaction() const {
  return db_ && sqlite3_get_autocommit(db_) == 0;
}

QString Connection::integrityCheck() {
  // The argument 1 stops the check after its first problem.
  Statement s(*this, QStringLiteral("PRAGMA integrity_check(1)"));
  if (!s.ok()) return error_;
  // No row and no error yields "no result" instead of an empty string.
  if (!s.next()) return s.failed() ? error_ : QStringLiteral("no result");
  return s.columnText(0);
}

Statement::Statement(Connection& c, const QString& sql) : c_(c) {
  // A statement on a closed connection sets the connection's error and leaves ok() false.
  if (!c.handle()) {
    c.setError(ErrorKind::Misuse, QStringLiteral("table not open"));
    failed_ = true;
    return;
  }
  const QByteArray text = sql.toUtf8();
  if (sqlite3_prepare_v2(c.handle(), text.constData(), int(text.size()), &stmt_, nullptr) !=
      SQLITE_OK) {
    c.fail(QStringLiteral("cannot prepare a statement on"));
    // prepare may leave a handle behind even on failure; finalizing a null handle is harmless.
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    failed_ = true;
  }
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

void Statement::bind(int index, const QVariant& v) {
  // Binding on a failed statement is ignored, since ok() already shows the failure.
  if (!stmt_) return;
  switch (v.typeId()) {
    case QMetaType::UnknownType:
      sqlite3_bind_null(stmt_, index);
      break;
    case QMetaType::Bool:
      sqlite3_bind_int64(stmt_, index, v.toBool() ? 1 : 0);
      break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
      sqlite3_bind_int64(stmt_, index, v.toLongLong());
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      sqlite3_bind_double(stmt_, index, v.toDouble());
      break;
    case QMetaType::QByteArray: {
      const QByteArray b = v.toByteArray();
      if (b.isEmpty()) {
        // A zero-length blob binds an empty value instead of NULL.
        sqlite3_bind_zeroblob(stmt_, index, 0);
      } else {
        // TRANSIENT makes SQLite copy the bytes, as the local array ends with this block.
        sqlite3_bind_blob64(stmt_, index, b.constData(), sqlite3_uint64(b.size()),
                            SQLITE_TRANSIENT);
      }
      break;
    }
    default: {
      // Any other null value binds NULL, and anything else is bound as its string form in UTF-8.
      if (v.isNull()) {
        sqlite3_bind_null(stmt_, index);
        break;
      }
      const QByteArray t = v.toString().toUtf8();
      sqlite3_bind_text64(stmt_, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
      break;
    }
  }
}

bool Statement::readOnly() const {
  return stmt_ && sqlite3_stmt_readonly(stmt_) != 0;
}

int Statement::parameterCount() const {
  return stmt_ ? sqlite3_bind_parameter_count(stmt_) : 0;
}

QString Statement::parameterName(int index) const {
  const char* n = stmt_ ? sqlite3_bind_parameter_name(stmt_, index) : nullptr;
  if (!n) return {};
  QString s = QString::fromUtf8(n);
  // Strips a named parameter's prefix, so ":id" gives "id"; a plain '?' has no name and yields an
  // empty string.
  if (s.startsWith(QLatin1Char(':')) || s.startsWith(QLatin1Char('@')) ||
      s.startsWith(QLatin1Char('$')))
    s.remove(0, 1);
  return s;
}

bool Statement::next() {
  // After an error the statement stays failed until reset, so a loop on next() ends.
  if (!stmt_ || failed_) return false;
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed_ = true;
    c_.fail(QStringLiteral("cannot use"));
  }
  return false;
}

void Statement::reset() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  // Cleared bindings read as NULL, so each reuse binds all its parameters again.
  sqlite3_clear_bindings(stmt_);
  failed_ = false;
}

int Statement::columnCount() const {
  return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

QVariant Statement::column(int i) const {
  // The value's storage class picks the QVariant type, and NULL gives an invalid QVariant.
  switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_INTEGER:
      return QVariant(qint64(sqlite3_column_int64(stmt_, i)));
    case SQLITE_FLOAT:
      return QVariant(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT:
      return QVariant(columnText(i));
    case SQLITE_BLOB: {
      const void* p = sqlite3_column_blob(stmt_, i);
      const int n = sqlite3_column_bytes(stmt_, i);
      // SQLite returns a null pointer for a zero-length blob; it comes back as an empty, non-null
      // byte array.
      return QVariant(p ? QByteArray(static_cast<const char*>(p), n) : QByteArray(""));
    }
    default:
      return QVariant();
  }
}

qint64 Statement::columnInt(int i) const {
  return sqlite3_column_int64(stmt_, i);
}

QString Statement::columnText(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
  // The length is read after the text, so it counts the UTF-8 bytes, embedded NULs included.
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
}

}  // namespace db
