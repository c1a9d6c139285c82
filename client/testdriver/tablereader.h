#pragma once
// The test driver's read of the client's own tables, so that a test can check what the
// client stored (a message under its owner, a friend row) without a second key holder.
//
// The statement comes from the test; it must be a single statement that reads only: the
// connection is opened with query_only and SQLite is asked whether the prepared statement
// writes. Values go in only as bound parameters, by position.
#include <QJsonArray>
#include <QString>
#include <QStringList>

namespace db {
class Session;
}

namespace testdriver {

class TableReader {
 public:
  explicit TableReader(db::Session& session) : session_(session) {}

  // Runs `sql` over `tables` (the first is the file it runs in, the others are attached under
  // their names) with `params` bound to ?1, ?2... Returns the rows, each an array of column
  // values (blobs as hex text); on failure false with `error` set.
  bool Read(const QString& sql, const QStringList& tables, const QJsonArray& params,
            QJsonArray* rows, QString* error);

 private:
  db::Session& session_;
};

}  // namespace testdriver
