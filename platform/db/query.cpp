/*
 * Runs one statement over several table files through a Connection that connect opens on the first
 * table and attaches the rest to. The Connection stays open between runs until SetSQL changes the
 * text or tables, or until Close. Each run binds every named parameter from params_, then ExecSQL
 * commits in its own transaction while Select streams rows to a callback. Failures are reported
 * through fail.
 */
#include "platform/db/query.h"

#include <QFileInfo>

#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/session.h"

namespace db {

Query::Query(Session* session) : session_(session), conn_(std::make_unique<Connection>()) {}

Query::~Query() {
  Close();
}

void Query::SetSQL(const QString& sql, const QStringList& tables) {
  // Closing drops the attachments of the old table list; params_ is kept, so values set earlier
  // carry over.
  if (sql != sql_ || tables != tables_) Close();
  sql_ = sql;
  tables_ = tables;
}

Param& Query::ParamByName(const QString& name) {
  // Keys are lower-cased here and in bindAll, so :ID and :id share one value; a first lookup
  // inserts an unset Param.
  return params_[name.toLower()];
}

void Query::Close() {
  conn_->close();
}

void Query::fail() {
  // A damaged file gets the full integrity check at its next open.
  if (conn_->errorKind() == ErrorKind::Damaged && session_)
    for (const QString& t : tables_) session_->NoteDamage(session_->TableFile(t));
  ReportError(conn_->error());
}

bool Query::connect() {
  // A commit of a table on a worker thread holds the file until it ends.
  if (session_)
    for (const QString& t : tables_) session_->settleCommits(t, nullptr);
  // Commits are settled before this reuse check, so even an already open connection waits for a
  // worker's commit on these tables.
  if (conn_->isOpen()) return true;
  if (!session_ || tables_.isEmpty()) {
    ReportError(QStringLiteral("query without a session or tables"));
    return false;
  }
  for (const QString& t : tables_) {
    if (!IsIdentifier(t) || !QFileInfo(session_->TableFile(t)).isFile()) {
      ReportError(QStringLiteral("query needs table %1, which does not exist").arg(t));
      return false;
    }
  }
  SessionKey& keys = session_->FileKeys();
  if (!keys.open(*conn_, session_->TableFile(tables_[0]), false, session_->BusyTimeoutMs())) {
    fail();
    return false;
  }
  for (int i = 1; i < tables_.size(); ++i) {
    if (!keys.attach(*conn_, session_->TableFile(tables_[i]), tables_[i])) {
      fail();
      // A partly attached connection is closed, so the next run starts over from the first file.
      conn_->close();
      return false;
    }
  }
  return true;
}

bool Query::bindAll(Statement& s) {
  for (int i = 1; i <= s.parameterCount(); ++i) {
    const QString name = s.parameterName(i);
    const auto it = params_.constFind(name.toLower());
    // An empty name, which no lookup could match, is refused like a missing value.
    if (name.isEmpty() || it == params_.constEnd() || !it->set_) {
      ReportError(QStringLiteral("query parameter :%1 has no value").arg(name));
      return false;
    }
    s.bind(i, it->value_);
  }
  return true;
}

int Query::ExecSQL() {
  if (!connect()) return -1;
  Statement s(*conn_, sql_);
  if (!s.ok()) {
    fail();
    return -1;
  }
  if (!bindAll(s)) return -1;
  if (!conn_->begin()) {
    fail();
    return -1;
  }
  s.next();
  if (s.failed()) {
    fail();
    conn_->rollback();
    return -1;
  }
  const int changed = conn_->changes();
  if (!conn_->commit()) {
    const QString err = conn_->error();
    conn_->rollback();
    ReportError(err);
    return -1;
  }
  // Open views of the session would otherwise keep showing removed rows as there.
  if (changed > 0)
    for (const QString& t : tables_) session_->tableChanged(t, nullptr);
  return changed;
}

bool Query::Select(const std::function<void(const QVariantList& row)>& row) {
  if (!connect()) return false;
  Statement s(*conn_, sql_);
  if (!s.ok()) {
    fail();
    return false;
  }
  // Checked after prepare and before any binding or step, so a writing statement never runs.
  if (!s.readOnly()) {
    ReportError(QStringLiteral("a reading query would change its tables: ") + sql_);
    return false;
  }
  if (!bindAll(s)) return false;
  const int columns = s.columnCount();
  QVariantList values;
  values.reserve(columns);
  while (s.next()) {
    values.clear();
    for (int c = 0; c < columns; ++c) values.append(s.column(c));
    row(values);
  }
  if (s.failed()) {
    fail();
    return false;
  }
  return true;
}

}  // namespace db
