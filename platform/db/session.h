#pragma once
// A database session: the password every table file is encrypted with, the folder the table
// files lie in, and how long a locked file is waited for.
//
// Each table is one file "<folder>/<table>.dat". The password never leaves the session except
// as the key handed to SQLCipher; it is never logged.
#include <QByteArray>
#include <QString>
#include <vector>

namespace db {

class Table;

class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const QString& SessionName() const { return name_; }
  void SetSessionName(const QString& name) { name_ = name; }

  // The password of the encrypted tables (there is only one per session).
  void AddPassword(const QString& password) { key_ = password.toUtf8(); }
  void RemoveAllPasswords() { key_.clear(); }
  bool HasPassword() const { return !key_.isEmpty(); }
  const QByteArray& Key() const { return key_; }

  // The folder of the table files (the "database name").
  const QString& DatabaseFolder() const { return folder_; }
  void SetDatabaseFolder(const QString& folder) { folder_ = folder; }
  QString TableFile(const QString& tableName) const;

  // A locked file is tried LockRetryCount times, LockWaitTime ms apart.
  void SetLockRetryCount(int count) { retries_ = count < 0 ? 0 : count; }
  void SetLockWaitTime(int ms) { waitMs_ = ms < 0 ? 0 : ms; }
  int LockRetryCount() const { return retries_; }
  int LockWaitTime() const { return waitMs_; }
  int BusyTimeoutMs() const { return retries_ * waitMs_; }

 private:
  friend class Table;
  friend class Query;
  // Open tables hear of writes that other tables and queries of the session make to their file.
  void attachTable(Table* table);
  void detachTable(Table* table);
  void tableChanged(const QString& tableName, const Table* by);

  std::vector<Table*> tables_;
  QString name_;
  QByteArray key_;
  QString folder_;
  int retries_ = 15;
  int waitMs_ = 100;
};

}  // namespace db
