#include "setup/archive/workfolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace workfolder {

const char kLock[] = "/.lock";

// A folder without a lock file is left alone this long: its run may be between making the
// folder and locking it.
constexpr qint64 kUnlockedGraceSeconds = 60;

// Removes `path` with everything in it, its lock file last: a run killed meanwhile leaves a
// folder that still has its lock (which the next run sees nobody holds), or an empty one.
bool RemoveFolder(const QString& path) {
  const QDir dir(path);
  bool ok = true;
  for (const QFileInfo& f :
       dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    if (QLatin1Char('/') + f.fileName() == QLatin1String(kLock)) continue;
    ok = (f.isDir() && !f.isSymLink() ? QDir(f.filePath()).removeRecursively()
                                      : QFile::remove(f.filePath())) &&
         ok;
  }
  if (!ok) return false;
  QFile::remove(path + QLatin1String(kLock));
  return QDir().rmdir(path);
}

}  // namespace workfolder

std::unique_ptr<WorkFolder> WorkFolder::Make(const QString& parent, const QString& prefix) {
  QByteArray pattern = QFile::encodeName(QDir(parent).filePath(prefix + QStringLiteral("XXXXXX")));
  if (!mkdtemp(pattern.data())) return nullptr;
  const QString path = QFile::decodeName(pattern);
  const int fd = ::open((pattern + workfolder::kLock).constData(),
                        O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (fd >= 0) ::close(fd);
    QDir(path).removeRecursively();
    return nullptr;
  }
  return std::unique_ptr<WorkFolder>(new WorkFolder(path, fd));
}

WorkFolder::~WorkFolder() {
  if (!keep_) workfolder::RemoveFolder(path_);
  if (lock_ >= 0) ::close(lock_);
}

int WorkFolder::RemoveAbandoned(const QString& parent, const QString& prefix,
                                const std::function<bool(const QString& folder)>& before) {
  int removed = 0;
  const QDir dir(parent);
  for (const QFileInfo& f : dir.entryInfoList({prefix + QStringLiteral("*")},
                                              QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot |
                                                  QDir::NoSymLinks)) {
    struct stat st {};
    const QByteArray path = QFile::encodeName(f.absoluteFilePath());
    if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
      continue;
    const int fd = ::open((path + workfolder::kLock).constData(),
                          O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    bool abandoned = false;
    if (fd >= 0) {
      abandoned = flock(fd, LOCK_EX | LOCK_NB) == 0;
    } else {
      // Empty, it is what a removal killed before its end leaves.
      abandoned = QDir(f.absoluteFilePath()).isEmpty(QDir::AllEntries | QDir::Hidden |
                                                      QDir::System | QDir::NoDotAndDotDot) ||
                  f.lastModified().secsTo(QDateTime::currentDateTime()) >
                      workfolder::kUnlockedGraceSeconds;
    }
    if (abandoned && before) abandoned = before(f.absoluteFilePath());
    if (abandoned && workfolder::RemoveFolder(f.absoluteFilePath())) ++removed;
    if (fd >= 0) ::close(fd);
  }
  return removed;
}
