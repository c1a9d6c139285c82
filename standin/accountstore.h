#pragma once
// Accounts kept in memory, optionally loaded from and saved to a small JSON file.
//
// File layout: {"nextNumber": 10003, "accounts": [{"number": 10001, "passwordDigest": hex,
// "record": hex of 482 bytes, "nickname": ..., "friends": [...], "blackList": [...],
// "authRequestsFrom": [...], "pending": [...], "offlineMessages": [...], "stamps": [i,f,b]}]}.
// A seed file may leave out "record" and give "nickname", "province", "country", "city",
// "sex", "age", "portrait", "email" and "authMode" instead. Passwords are kept only as
// their digests, never in clear.
#include <QString>
#include <map>

#include "standin/account.h"

namespace standin {

class AccountStore {
 public:
  AccountStore();

  // Replaces the accounts by those of the file; false with a reason when it cannot be read.
  bool load(const QString& path, QString* error);
  // Writes atomically (temp file, then rename).
  bool save(const QString& path, QString* error) const;

  Account* find(std::int32_t number);
  const Account* find(std::int32_t number) const;
  // A new account with the next free number above the server's own.
  Account& create(const QByteArray& digest, const QByteArray& record);
  const std::map<std::int32_t, Account>& all() const { return accounts_; }

  static QByteArray digestOf(const QString& password);

 private:
  std::map<std::int32_t, Account> accounts_;
  std::int32_t nextNumber_;
};

}  // namespace standin
