#pragma once
// A database session: the password every table file is encrypted with, the folder the table
// files lie in, and how long a locked file is waited for.
//
// Each table is one file "<folder>/<table>.dat". The password never leaves the session except
// as the key handed to SQLCipher; it is never logged. The session derives the files' key from
// it once (see sessionkey.h) and knows which files need a full integrity check when they are
// opened (see cleanclose.h).
#include <QByteArray>
#include <QString>
#include <vector>

#include "platform/db/cleanclose.h"
#include "platform/db/sessionkey.h"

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

  // The password of the encrypted tables (there is only one per session). Key() is that
  // password as SQLCipher's passphrase: it opens every table file, whatever its salt.
  void AddPassword(const QString& password) { keys_.setPassword(password.toUtf8()); }
  void RemoveAllPasswords() { keys_.clear(); }
  bool HasPassword() const { return !keys_.password().isEmpty(); }
  const QByteArray& Key() const { return keys_.password(); }
  // How the layer opens the files with the key derived once (for the database layer only).
  SessionKey& FileKeys() const { return keys_; }
  // A derivation of the key started ahead for the password (see keyderivation.h): the first
  // table that needs the key for the salt it was started for takes it.
  void OfferKey(KeyInAdvance ahead) { keys_.offer(std::move(ahead)); }
  // How often this session derived the key from the password (for tests and the benchmark),
  // and how many of those derivations were made ahead.
  int KeyDerivations() const { return keys_.derivations(); }
  int KeyDerivationsAhead() const { return keys_.derivationsAhead(); }

  // Full integrity checks at open. Outside a use every Table::Open checks its file in full.
  // BeginUse puts the folder's marker in place; from then on until EndUse only a file that may
  // not be as the last clean close left it is checked. EndUse is the clean close.
  // BeginUse also narrows the folder and every file in it to their owner (an earlier build
  // left them readable to every user of the machine).
  bool BeginUse();
  void EndUse() { cleanClose_.end(); }
  bool InUse() const { return cleanClose_.active(); }
  bool NeedsIntegrityCheck(const QString& file) const { return cleanClose_.needsCheck(file); }
  void NoteIntegrityChecked(const QString& file);
  // A file that reported damage gets the full check at its next open, in this run or the next.
  void NoteDamage(const QString& file) { cleanClose_.noteDamage(file); }
  // How many full integrity checks tables of this session ran (for tests and the benchmark).
  int IntegrityChecks() const { return checks_; }

  // The folder of the table files (the "database name").
  const QString& DatabaseFolder() const { return folder_; }
  void SetDatabaseFolder(const QString& folder) { folder_ = folder; }
  QString TableFile(const QString& tableName) const { return TableFileIn(folder_, tableName); }
  static QString TableFileIn(const QString& folder, const QString& tableName);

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
  // Waits for the commits of CommitLater on the file of `tableName` (but `except`'s): a
  // connection that used the file meanwhile would find it locked.
  void settleCommits(const QString& tableName, const Table* except);

  std::vector<Table*> tables_;
  QString name_;
  mutable SessionKey keys_;  // its derived key is a cache: opening a file may fill it
  CleanClose cleanClose_;
  int checks_ = 0;
  QString folder_;
  int retries_ = 15;
  int waitMs_ = 100;
};

}  // namespace db
