#pragma once
// The key of a session's table files, derived from the password once per session.
//
// SQLCipher turns a passphrase into the file's key with PBKDF2 over the 16-byte salt that
// stands in plain text at the start of each file; that costs tens of milliseconds a file. The
// session derives the key itself, once, for the salt of the first file it opens (or takes it
// from a derivation started ahead for that salt, see keyderivation.h), and hands SQLCipher that
// raw key for every file with the same salt. New files get that salt too (a raw key with a
// salt); a file with a salt of its own opens with the password as before and is rewritten
// under the shared salt when a table opens it (see saltrewrite.h).
//
// Nothing is ever assumed to fit: the derived key is used for new files only after it opened an
// existing one, and when it does not open a file the password does, the session goes back to
// the password for everything. Neither the password nor any key is ever logged.
#include <QByteArray>
#include <QString>

#include "platform/db/keyderivation.h"
#include "platform/db/secretbytes.h"

namespace db {

class Connection;

// The keys that have opened a file in this process, by password and salt. A later session with
// the same password (every account's tables take the one password of the settings: a change of
// user, a new account) takes such a key for a file with its salt instead of deriving it again,
// and makes its new files under that salt, as one session does for its own files. Nothing of
// them is ever written anywhere; they go, wiped, with the process or with ForgetProvenKeys().
// ForgetProvenKeys makes the next session derive as the first of a new start would (tests
// of the derivation itself call it).
void ForgetProvenKeys();

// The salt at the start of a table file; empty when the file is shorter or cannot be read.
QByteArray FileSalt(const QString& path);

class SessionKey {
 public:
  SessionKey() = default;
  SessionKey(const SessionKey&) = delete;
  SessionKey& operator=(const SessionKey&) = delete;

  // Sets the password; the key derived from an earlier one is wiped, and a derivation offered
  // ahead is dropped (after its worker ended).
  void setPassword(const QByteArray& password);
  void clear();
  const QByteArray& password() const { return password_; }
  // A derivation started ahead of the first open: the first file whose salt it was started for
  // takes its key, if the password is still the one it was started with; otherwise it is not
  // used and the key is derived here as before.
  void offer(KeyInAdvance ahead) { ahead_ = std::move(ahead); }

  // Opens the file on `c`: with the derived key when it has the shared salt, else with the
  // password. A missing file is created only with `create`, and then under the shared salt
  // once the derived key has proved itself. `sharedSalt` tells which key opened the file.
  bool open(Connection& c, const QString& path, bool create, int busyTimeoutMs,
            bool* sharedSalt = nullptr);
  // Attaches the file under `alias` with the key that fits it.
  bool attach(Connection& c, const QString& path, const QString& alias);
  // For a file just created with the password: its salt becomes the shared one, and the key
  // derived for it is tried on it at once, so that the next new files get that salt.
  void adopt(const QString& path, int busyTimeoutMs);

  // Whether the derived key has opened a file: only then are files made under the shared salt.
  bool proven() const { return proven_ && !passwordOnly_; }
  // The raw key text for a new file under the shared salt; empty unless proven().
  SecretBytes newFileKey() const;
  // The raw key text for an existing file with the shared salt; empty unless proven().
  SecretBytes fileKey() const;

  // How often the key was derived from the password (for tests and the benchmark), and how
  // many of those derivations were made ahead. A key taken from an earlier session of the
  // process is not derived.
  int derivations() const { return derivations_; }
  int derivationsAhead() const { return derivationsAhead_; }

 private:
  bool derive(const QByteArray& salt);
  void forgetDerived();
  // Takes the key of an earlier session with this password as the shared one, for new files.
  bool takeProven();

  QByteArray password_;
  QByteArray salt_;  // the shared salt, which the derived key belongs to
  SecretBytes key_;
  bool proven_ = false;
  bool passwordOnly_ = false;  // the derivation here does not match SQLCipher's
  KeyInAdvance ahead_;
  int derivations_ = 0;
  int derivationsAhead_ = 0;
};

}  // namespace db
