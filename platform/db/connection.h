#pragma once
// One open SQLCipher file and its prepared statements. Internal to the database layer.
//
// Every statement text handed to Statement is a constant of our own code or is built from
// identifiers the layer has checked (IsIdentifier); values always travel as bound parameters.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/dberror.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Sets up SQLCipher for this process before its first connection (every open here calls it;
// later calls do nothing). A connection's page cache grows page by page as pages are read:
// without this, each connection took some 130 KB for pages up front, and a start opens seven
// of them to read the few pages of mostly empty tables.
void PrepareLibrary();

// Letters, digits and '_' not starting with a digit: the only names put into statement text.
bool IsIdentifier(const QString& name);
// "name" quoted for statement text; only for names that passed IsIdentifier.
QString Quoted(const QString& name);

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the file with the key (a passphrase or SQLCipher's raw key text) and checks that the
  // key fits by reading the schema. `create` allows a new file. On failure the connection stays
  // closed and error() says why.
  bool open(const QString& path, QByteArrayView key, bool create, int busyTimeoutMs);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  sqlite3* handle() const { return db_; }

  // Runs one fixed statement that returns no rows.
  bool exec(const QString& sql);
  // Attaches another table file under `alias`, its key passed as a bound value.
  bool attach(const QString& path, const QString& alias, QByteArrayView key);
  // How many open connections of this process have the file open (main or attached).
  static int OpenCount(const QString& path);

  bool begin();  // BEGIN IMMEDIATE: takes the write lock at once
  bool commit();
  void rollback();
  bool inTransaction() const;
  // Rows changed by the last statement.
  int changes() const;

  // The result of PRAGMA integrity_check: "ok" or the first problem found.
  QString integrityCheck();

  ErrorKind errorKind() const { return kind_; }
  const QString& error() const { return error_; }
  // Records the handle's last error as the connection's error; returns false.
  bool fail(const QString& what);
  void setError(ErrorKind kind, const QString& text);

 private:
  void track(const QString& path);

  sqlite3* db_ = nullptr;
  QString path_;
  QStringList tracked_;  // the files this connection holds open, for OpenCount
  ErrorKind kind_ = ErrorKind::None;
  QString error_;
};

// ErrorKind of an SQLite result code.
ErrorKind KindOf(int code);

class Statement {
 public:
  Statement(Connection& c, const QString& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* handle() const { return stmt_; }
  // Binds by position (1-based). Booleans become 0/1; an empty byte array is an empty blob.
  void bind(int index, const QVariant& value);
  int parameterCount() const;
  // Whether the statement only reads (SQLite's own judgement of the compiled statement).
  bool readOnly() const;
  QString parameterName(int index) const;  // without its ':'
  // One step: true while a row is there; false at the end or on error (then failed()).
  bool next();
  bool failed() const { return failed_; }
  void reset();
  int columnCount() const;
  QVariant column(int index) const;
  qint64 columnInt(int index) const;
  QString columnText(int index) const;

 private:
  Connection& c_;
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
};

}  // namespace db
