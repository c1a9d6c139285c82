#include "platform/db/saltrewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "platform/db/connection.h"
#include "platform/db/sessionkey.h"
#include "platform/win/ownerfiles.h"

namespace db {
namespace {

const QString kAlias = QStringLiteral("tolbrin_rekey");

bool syncPath(const QString& path, int flags) {
  const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

void removeCopy(const QString& copy) {
  QFile::remove(copy);
  QFile::remove(copy + QStringLiteral("-journal"));
}

qint64 rowCount(Connection& c, const QString& table) {
  Statement s(c, QStringLiteral("SELECT count(*) FROM %1").arg(Quoted(table)));
  return s.next() ? s.columnInt(0) : -1;
}

// Makes the copy and checks it; false leaves no copy behind.
bool writeCopy(Connection& c, const SessionKey& key, const QString& copy, const QString& table,
               int busyTimeoutMs, QString* why) {
  {
    // The connection may not create files; an empty file is an empty database to SQLite.
    if (!win::CreateOwnerFile(copy)) {
      *why = QStringLiteral("%1 cannot be made").arg(QFileInfo(copy).fileName());
      return false;
    }
    const SecretBytes newKey = key.newFileKey();
    if (!c.attach(copy, kAlias, newKey.view())) {
      *why = c.error();
      return false;
    }
  }
  const bool exported = c.exec(QStringLiteral("SELECT sqlcipher_export('tolbrin_rekey')"));
  if (!exported) *why = c.error();
  c.exec(QStringLiteral("DETACH DATABASE %1").arg(Quoted(kAlias)));
  if (!exported) return false;

  // The copy must open with the plain derived key (so it has the shared salt), be sound and
  // hold every row.
  Connection check;
  const SecretBytes fileKey = key.fileKey();
  if (!check.open(copy, fileKey.view(), false, busyTimeoutMs)) {
    *why = check.error();
    return false;
  }
  const QString result = check.integrityCheck();
  if (result != QLatin1String("ok")) {
    *why = QStringLiteral("the copy is not sound: ") + result;
    return false;
  }
  const qint64 before = rowCount(c, table);
  const qint64 after = rowCount(check, table);
  if (before < 0 || before != after) {
    *why = QStringLiteral("the copy holds %1 rows instead of %2").arg(after).arg(before);
    return false;
  }
  return true;
}

}  // namespace

bool RewriteUnderSharedSalt(Connection& c, SessionKey& key, const QString& path,
                            const QString& table, int busyTimeoutMs, QString* why) {
  if (!key.proven()) {
    *why = QStringLiteral("no shared salt yet");
    return false;
  }
  // Another connection would go on using the old file after the rename.
  if (Connection::OpenCount(path) != 1) {
    *why = QStringLiteral("the file is in use");
    return false;
  }
  if (QFileInfo::exists(path + QStringLiteral("-journal"))) {
    *why = QStringLiteral("the file has a journal");
    return false;
  }
  const QString copy = path + QStringLiteral(".rekey");
  removeCopy(copy);  // left over from an attempt that was cut short
  if (QFileInfo::exists(copy)) {
    *why = QStringLiteral("%1 cannot be removed").arg(QFileInfo(copy).fileName());
    return false;
  }
  if (!writeCopy(c, key, copy, table, busyTimeoutMs, why)) {
    removeCopy(copy);
    return false;
  }
  struct stat st {};
  const QByteArray from = QFile::encodeName(copy);
  const QByteArray to = QFile::encodeName(path);
  // The copy keeps the owner's bits of the file it replaces, and nobody else's.
  if (::stat(to.constData(), &st) == 0) ::chmod(from.constData(), st.st_mode & 0700);
  if (!syncPath(copy, O_RDONLY)) {
    *why = QStringLiteral("the copy cannot be flushed");
    removeCopy(copy);
    return false;
  }
  c.close();
  if (::rename(from.constData(), to.constData()) != 0) {
    *why = QStringLiteral("the copy cannot replace the file");
    removeCopy(copy);
    key.open(c, path, false, busyTimeoutMs);  // the old file, with the password
    return false;
  }
  syncPath(QFileInfo(path).absolutePath(), O_RDONLY | O_DIRECTORY);
  bool shared = false;
  if (!key.open(c, path, false, busyTimeoutMs, &shared) || !shared) {
    *why = c.error();
    return false;
  }
  return true;
}

}  // namespace db
