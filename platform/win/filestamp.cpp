/*
 * Records a file's device, inode, size and nanosecond modification and change times from stat, so
 * two stamps are equal only when all of these match.
 */
#include "platform/win/filestamp.h"

#include <sys/stat.h>

#include <QFile>

namespace win {

FileStamp FileStamp::of(const QString& path) {
  FileStamp s;
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return s;
  s.exists = true;
  s.device = st.st_dev;
  s.inode = st.st_ino;
  s.size = st.st_size;
  s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ctimeNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

}  // namespace win
