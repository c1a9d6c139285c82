/*
 * Runs a test's SQL statement over one or more of the session's table files. Read checks each
 * table name and file, opens the first file with the session's keys and attaches the rest. It then
 * sets query_only, installs an authorizer, prepares the statement and confirms that it only reads
 * and that its parameter count matches. Finally it binds the parameters and turns each result row
 * into a JSON array. Bound and Column convert values between JSON and QVariant.
 */
#include "client/testdriver/tablereader.h"

#include <sqlcipher/sqlite3.h>

#include <QFileInfo>
#include <QJsonValue>

#include "platform/db/connection.h"
#include "platform/db/session.h"

namespace testdriver {

namespace tablereader {

QVariant Bound(const QJsonValue& v) {
  // SQLite has no boolean type, so true binds as the integer 1 and false as 0.
  if (v.isBool()) return QVariant(qint64(v.toBool() ? 1 : 0));
  if (v.isDouble()) {
    const double d = v.toDouble();
    // JSON numbers are doubles; whole ones bind as 64-bit integers, so 42.0 binds as 42 while 2.5
    // stays a double.
    if (d == static_cast<double>(static_cast<qint64>(d))) return QVariant(static_cast<qint64>(d));
    return QVariant(d);
  }
  if (v.isNull()) return QVariant();
  return QVariant(v.toString());
}

// Lets a statement only read: a select over the tables, their columns and functions. ATTACH
// and DETACH count as reading for sqlite3_stmt_readonly, yet they would reach other files.
int OnlyReading(void*, int action, const char*, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
      return SQLITE_OK;
    default:
      return SQLITE_DENY;
  }
}

QJsonValue Column(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QJsonValue(QJsonValue::Null);
  switch (v.typeId()) {
    case QMetaType::QByteArray:
      // Blobs come back as lowercase hex text; the bytes 0x0A 0xFF, for example, give "0aff".
      return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::LongLong:
    case QMetaType::Int:
      // Integers become JSON doubles, which are exact only up to 2^53.
      return static_cast<double>(v.toLongLong());
    case QMetaType::Double:
      return v.toDouble();
    default:
      return v.toString();
  }
}

}  // namespace tablereader

bool TableReader::Read(const QString& sql, const QStringList& tables, const QJsonArray& params,
                       QJsonArray* rows, QString* error) {
  using namespace tablereader;
  if (tables.isEmpty()) {
    *error = QStringLiteral("no table named");
    return false;
  }
  for (const QString& t : tables) {
    // Every name must be an identifier with an existing file before anything is opened; each name
    // is also used as its attach name.
    if (!db::IsIdentifier(t) || !QFileInfo(session_.TableFile(t)).isFile()) {
      *error = QStringLiteral("no table %1").arg(t);
      return false;
    }
  }
  db::Connection c;
  db::SessionKey& keys = session_.FileKeys();
  if (!keys.open(c, session_.TableFile(tables[0]), false, session_.BusyTimeoutMs())) {
    *error = c.error();
    return false;
  }
  for (int i = 1; i < tables.size(); ++i) {
    if (!keys.attach(c, session_.TableFile(tables[i]), tables[i])) {
      *error = c.error();
      return false;
    }
  }
  if (!c.exec(QStringLiteral("PRAGMA query_only = ON"))) {
    *error = c.error();
    return false;
  }
  sqlite3_set_authorizer(c.handle(), OnlyReading, nullptr);
  db::Statement s(c, sql);
  if (!s.ok()) {
    *error = c.error().isEmpty() ? QStringLiteral("statement does not prepare") : c.error();
    return false;
  }
  // A second guard on the prepared statement itself.
  if (!sqlite3_stmt_readonly(s.handle())) {
    *error = QStringLiteral("the statement would write");
    return false;
  }
  // The count must match exactly: missing or extra parameters are an error rather than being bound
  // as NULL.
  if (s.parameterCount() != params.size()) {
    *error = QStringLiteral("the statement takes %1 parameters, %2 given")
                 .arg(s.parameterCount())
                 .arg(params.size());
    return false;
  }
  // Positions are 1-based, so params[0] goes to ?1.
  for (int i = 0; i < params.size(); ++i) s.bind(i + 1, Bound(params[i]));
  while (s.next()) {
    QJsonArray row;
    for (int i = 0; i < s.columnCount(); ++i) row.append(Column(s.column(i)));
    rows->append(row);
  }
  // next() is false both at the end and on an error; failed() tells the two apart.
  if (s.failed()) {
    *error = c.error();
    return false;
  }
  return true;
}

}  // namespace testdriver
