#pragma once
// Test helpers that change a table file behind the layer's back, through SQLCipher itself.
#include <sqlcipher/sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testdb {

// Runs statements on the file with the key; returns the first error text, empty on success.
inline QString RawExec(const QString& path, const QByteArray& key, const QString& sql) {
  sqlite3* db = nullptr;
  QString err;
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    err = QStringLiteral("open failed");
  } else {
    sqlite3_key(db, key.constData(), int(key.size()));
    char* msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK)
      err = QString::fromUtf8(msg ? msg : "error");
    sqlite3_free(msg);
  }
  sqlite3_close(db);
  return err;
}

// Leaves the index `index` of `table` with entries in the wrong order for its definition, the
// way a crash in the middle of an index update would: the rows themselves stay intact.
inline QString DamageIndex(const QString& path, const QByteArray& key, const QString& table,
                           const QString& index, const QString& goodColumns,
                           const QString& swappedColumns) {
  const auto define = [&](const QString& cols) {
    return QStringLiteral(
               "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE UNIQUE INDEX "
               "\"%1\" ON \"%2\" (%3)' WHERE name = '%1'; PRAGMA writable_schema = OFF;")
        .arg(index, table, cols);
  };
  QString err = RawExec(path, key, define(swappedColumns));
  if (err.isEmpty()) err = RawExec(path, key, QStringLiteral("REINDEX \"%1\";").arg(index));
  if (err.isEmpty()) err = RawExec(path, key, define(goodColumns));
  return err;
}

}  // namespace testdb
