/*
 * Picks the per-user runtime folder, preferring $XDG_RUNTIME_DIR and otherwise creating and
 * checking a folder under /tmp.
 */
#include "platform/win/runtimedir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>

namespace win {

QString RuntimeDirectory() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  // The variable is used only when it holds an absolute path that names an existing directory;
  // otherwise the fallback is used.
  if (xdg && xdg[0] == '/') {
    struct stat st {};
    if (::stat(xdg, &st) == 0 && S_ISDIR(st.st_mode)) return QFile::decodeName(xdg);
  }
  const QString dir = QStringLiteral("/tmp/tolbrin-%1").arg(::getuid());
  const QByteArray name = QFile::encodeName(dir);
  // EEXIST is accepted because the folder may be left from an earlier run; the checks below decide
  // whether it can be used.
  if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return QString();
  struct stat st {};
  // lstat does not follow a symbolic link, so a link fails S_ISDIR even when it points to a
  // directory, and a folder owned by another uid is refused.
  if (::lstat(name.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
    return QString();
  // A folder that already existed may carry group or other bits; they are cleared, and if chmod
  // fails the folder is refused.
  if ((st.st_mode & 0077) != 0 && ::chmod(name.constData(), 0700) != 0) return QString();
  return dir;
}

}  // namespace win
