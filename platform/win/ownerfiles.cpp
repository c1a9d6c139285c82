/*
 * Makes and narrows owner-only files and folders with lstat, fchmodat, mkdir and an exclusive
 * open, so links are looked at rather than followed. MakeOwnerFolder and CreateOwnerFile create
 * with modes 0700 and 0600. NarrowToOwner and NarrowFolderToOwner strip group and other bits from
 * what is already there. KeepToolkitSettingsIn combines them before it points QSettings at the
 * folder.
 */
#include "platform/win/ownerfiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cerrno>

namespace win {

bool NarrowToOwner(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat st {};
  // A missing path counts as owner-only; any other lstat failure gives false.
  if (::lstat(name.constData(), &st) != 0) return errno == ENOENT;
  // A link or another user's file is not changed; the answer is only whether its own mode already
  // lacks group and other bits.
  if (S_ISLNK(st.st_mode) || st.st_uid != ::geteuid()) return (st.st_mode & 0077) == 0;
  // Nothing to do for 0600; 0644 would be narrowed to 0600 below, keeping only the owner's bits.
  if ((st.st_mode & 0077) == 0) return true;
  // Without following a link that replaced the file since the look above.
  return ::fchmodat(AT_FDCWD, name.constData(), st.st_mode & 0700, AT_SYMLINK_NOFOLLOW) == 0;
}

void NarrowFolderToOwner(const QString& folder) {
  const QFileInfo info(folder);
  if (info.isSymLink() || !info.isDir()) return;
  NarrowToOwner(folder);
  const QDir dir(folder);
  for (const QString& file : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
    NarrowToOwner(dir.filePath(file));
}

bool MakeOwnerFolder(const QString& folder) {
  const QString absolute = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
  if (QFileInfo(absolute).isDir()) return true;
  const QString parent = QFileInfo(absolute).path();
  // Parents are made first, recursively; the root is its own parent, which stops the recursion.
  if (parent != absolute && !MakeOwnerFolder(parent)) return false;
  // The kernel applies the umask, which can only take bits away from 0700.
  if (::mkdir(QFile::encodeName(absolute).constData(), 0700) != 0 && errno != EEXIST) return false;
  // mkdir's EEXIST is let through, so this check decides: something there that is not a folder
  // gives false.
  return QFileInfo(absolute).isDir();
}

void KeepToolkitSettingsIn(const QString& folder) {
  MakeOwnerFolder(folder);
  NarrowToOwner(folder);
  const QString file = folder + QStringLiteral("/QtProject.conf");
  // When the file is already there, its mode is narrowed instead.
  if (!CreateOwnerFile(file)) NarrowToOwner(file);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
}

bool CreateOwnerFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // O_EXCL fails on any name that is there, a link included.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  return fd >= 0 && ::close(fd) == 0;
}

}  // namespace win
