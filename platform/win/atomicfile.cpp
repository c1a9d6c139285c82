#include "platform/win/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdlib>
#include <optional>

namespace win {
namespace {

bool writeAll(int fd, const char* p, qsizetype n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, static_cast<size_t>(n));
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= w;
  }
  return true;
}

// The process umask, read without changing it: umask(2) can only be read by setting it, and
// setting it even for a moment gives files that other threads create then the wrong mode.
// Linux shows it in /proc/self/status (since 4.7).
std::optional<mode_t> currentUmask() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (!line.startsWith("Umask:")) continue;
    bool ok = false;
    const unsigned m = line.mid(6).trimmed().toUInt(&ok, 8);
    if (ok && m <= 0777) return static_cast<mode_t>(m);
  }
  return std::nullopt;
}

// A new file in the folder of `tmpl` (whose last six characters are replaced), created with
// `mode` less the umask by the kernel itself; -1 when none could be made.
int createTemp(QByteArray& tmpl, mode_t mode) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  char* const tail = tmpl.data() + tmpl.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (int i = 0; i < 6; ++i)
      tail[i] = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)];
    const int fd = ::open(tmpl.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data,
                         std::optional<unsigned> mode) {
  const QFileInfo info(path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  QByteArray tmpl = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");

  // The temporary file is made 0600 and gets its final mode through fchmod before any byte
  // is written. Only when the umask cannot be read does the kernel apply it at creation.
  std::optional<mode_t> newMode;
  struct stat st {};
  if (mode) {
    newMode = static_cast<mode_t>(*mode);
  } else if (::stat(target.constData(), &st) == 0) {
    newMode = st.st_mode & 07777;
  } else if (const std::optional<mode_t> mask = currentUmask()) {
    newMode = 0666 & ~*mask;
  }

  const int fd = newMode ? ::mkostemp(tmpl.data(), O_CLOEXEC) : createTemp(tmpl, 0666);
  if (fd < 0) return false;
  bool ok = (!newMode || ::fchmod(fd, *newMode) == 0) &&
            writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmpl.constData(), target.constData()) == 0;
  if (!ok) ::unlink(tmpl.constData());
  return ok;
}

}  // namespace win
