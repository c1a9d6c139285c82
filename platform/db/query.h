#pragma once
// A parameterised statement over one or more table files.
//
// The statement text is a constant of the program; values come only through named
// parameters (:ID) bound with sqlite3_bind_*. The first table named in SetSQL is the file the
// statement runs in; the others are attached under their own names, so the text refers to
// every table simply by its name:
//
//   q.SetSQL("DELETE FROM message WHERE toID = :ID AND ID IN "
//            "(SELECT friendID FROM friend WHERE ID = :ID)", {"message", "friend"});
//   q.ParamByName("ID").SetAsInteger(own);
//   int gone = q.ExecSQL();
//
// ExecSQL runs in a transaction of its own: it changes all or nothing. A reading statement
// (SELECT) runs with Select instead, which hands out its rows and refuses any statement that
// would write:
//
//   q.SetSQL("SELECT serialnum FROM message WHERE toID = :ID", {"message"});
//   q.Select([&](const QVariantList& row) { serials.push_back(row[0].toInt()); });
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace db {

class Connection;
class Session;
class Statement;

class Param {
 public:
  void SetAsInteger(qint64 v) { set(QVariant(v)); }
  void SetAsBoolean(bool v) { set(QVariant(qint64(v ? 1 : 0))); }
  void SetAsFloat(double v) { set(QVariant(v)); }
  void SetAsDateTime(double v) { set(QVariant(v)); }  // TDateTime
  void SetAsString(const QString& v) { set(QVariant(v)); }
  void SetAsBytes(const QByteArray& v) { set(QVariant(v)); }
  // Forgets the value: the query then refuses to run.
  void Clear() {
    value_ = QVariant();
    set_ = false;
  }
  const QVariant& Value() const { return value_; }
  bool IsSet() const { return set_; }

 private:
  friend class Query;
  void set(const QVariant& v) {
    value_ = v;
    set_ = true;
  }
  QVariant value_;
  bool set_ = false;
};

class Query {
 public:
  explicit Query(Session* session = nullptr);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  void SetSession(Session* session) { session_ = session; }
  // Replaces the statement; parameters set before are kept when their names stay.
  void SetSQL(const QString& sql, const QStringList& tables);
  const QString& SQL() const { return sql_; }
  const QStringList& Tables() const { return tables_; }

  // A parameter of the statement, by its name without ':' (case-insensitive).
  Param& ParamByName(const QString& name);

  // Runs the statement; returns the number of rows it changed, or -1 on failure (reported
  // through ReportError; a parameter left without a value is a failure, never a NULL).
  int ExecSQL();
  // Runs a statement that only reads and hands `row` each row's columns in order; returns
  // false on failure (reported, as for ExecSQL), and refuses a statement that would change
  // anything. Rows already handed out stay valid.
  bool Select(const std::function<void(const QVariantList& row)>& row);
  // Closes the files the query keeps open between runs.
  void Close();

 private:
  bool connect();
  // Binds every parameter of `s`; false (reported) when one has no value.
  bool bindAll(Statement& s);
  void fail();  // reports the connection's error

  Session* session_;
  QString sql_;
  QStringList tables_;
  QHash<QString, Param> params_;
  std::unique_ptr<Connection> conn_;
};

}  // namespace db
