#include "platform/win/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>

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

mode_t currentUmask() {
  const mode_t m = ::umask(0);
  ::umask(m);
  return m;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& data,
                         std::optional<unsigned> mode) {
  const QFileInfo info(path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  QByteArray tmpl = QFile::encodeName(info.absolutePath() + "/." + info.fileName() + ".XXXXXX");

  mode_t newMode;
  struct stat st {};
  if (mode) {
    newMode = static_cast<mode_t>(*mode);
  } else if (::stat(target.constData(), &st) == 0) {
    newMode = st.st_mode & 07777;
  } else {
    newMode = 0666 & ~currentUmask();
  }

  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok =
      ::fchmod(fd, newMode) == 0 && writeAll(fd, data.constData(), data.size()) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmpl.constData(), target.constData()) == 0;
  if (!ok) ::unlink(tmpl.constData());
  return ok;
}

}  // namespace win
