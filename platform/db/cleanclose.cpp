/*
 * Decides at start which table files need the full integrity check and records their state at a
 * clean close. begin trusts the stamps file only when no marker is left, marks each *.dat file
 * whose stamp differs as suspect, then writes and syncs the marker. end stamps the undamaged files
 * and removes the marker. Between the two, needsCheck answers from the suspect and damaged sets.
 */
#include "platform/db/cleanclose.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include "platform/win/atomicfile.h"

namespace db {
namespace {

QStringList tableFiles(const QString& folder) {
  // Sorted by name; only regular files matching *.dat count as tables.
  return QDir(folder).entryList({QStringLiteral("*.dat")}, QDir::Files, QDir::Name);
}

// What changes whenever anything writes, truncates, replaces or touches the file.
QByteArray stampOf(const QString& path) {
  struct stat st {};
  // A file that cannot be stat'ed gets an empty stamp, which begin treats as changed and end
  // leaves out.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  // The change time moves on any write or metadata change, even one that restores size and mtime.
  return QByteArray::number(quint64(st.st_dev)) + ' ' + QByteArray::number(quint64(st.st_ino)) +
         ' ' + QByteArray::number(qint64(st.st_size)) + ' ' +
         QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ' ' +
         QByteArray::number(qint64(st.st_ctim.tv_sec)) + '.' +
         QByteArray::number(qint64(st.st_ctim.tv_nsec));
}

// "name<TAB>stamp" lines; anything else in the file is ignored (that file is then checked).
QHash<QString, QByteArray> readStamps(const QString& path) {
  QHash<QString, QByteArray> out;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& line : f.readAll().split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    // A line with no tab, or with an empty name, is skipped.
    if (tab <= 0) continue;
    out.insert(QString::fromUtf8(line.left(tab)), line.mid(tab + 1));
  }
  return out;
}

bool syncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // Syncing the folder makes the creation or removal of the marker itself durable, not just its
  // contents.
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool writeMarker(const QString& path) {
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
  const bool ok =
      ::write(fd, pid.constData(), size_t(pid.size())) == pid.size() && ::fsync(fd) == 0;
  return ::close(fd) == 0 && ok;
}

}  // namespace

bool CleanClose::begin(const QString& folder) {
  // A second begin while active changes nothing.
  if (active_) return true;
  folder_ = folder;
  suspect_.clear();
  damaged_.clear();
  if (!QFileInfo(folder).isDir()) return false;
  const QString marker = QDir(folder).filePath(QLatin1String(kMarker));
  const bool unclean = QFileInfo::exists(marker);
  const QHash<QString, QByteArray> stamps =
      unclean ? QHash<QString, QByteArray>()
              : readStamps(QDir(folder).filePath(QLatin1String(kStamps)));
  for (const QString& name : tableFiles(folder)) {
    const QByteArray now = stampOf(QDir(folder).filePath(name));
    if (now.isEmpty() || stamps.value(name) != now) suspect_.insert(name);
  }
  // The marker must be on the disk before the first write to a table.
  if (!writeMarker(marker) || !syncFolder(folder)) return false;
  active_ = true;
  return true;
}

void CleanClose::end() {
  if (!active_) return;
  // Cleared first, so needsCheck answers true from here on even if writing the stamps fails.
  active_ = false;
  QByteArray text;
  for (const QString& name : tableFiles(folder_)) {
    if (damaged_.contains(name)) continue;
    const QByteArray stamp = stampOf(QDir(folder_).filePath(name));
    if (!stamp.isEmpty()) text += name.toUtf8() + '\t' + stamp + '\n';
  }
  // Without the record the marker stays: the next start then checks every file.
  if (!win::WriteFileAtomically(QDir(folder_).filePath(QLatin1String(kStamps)), text, 0600)) return;
  // The marker goes only after the stamps file is in place, so a crash between the two still
  // leaves it.
  if (QFile::remove(QDir(folder_).filePath(QLatin1String(kMarker)))) syncFolder(folder_);
}

bool CleanClose::needsCheck(const QString& path) const {
  if (!active_) return true;
  const QString name = QFileInfo(path).fileName();
  return suspect_.contains(name) || damaged_.contains(name);
}

void CleanClose::noteChecked(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  suspect_.remove(name);
  damaged_.remove(name);
}

void CleanClose::noteDamage(const QString& path) {
  damaged_.insert(QFileInfo(path).fileName());
}

}  // namespace db
