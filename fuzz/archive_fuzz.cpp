// Archives (setup/archive) of any content: reading the headers and extracting every file
// either fails with the archive's error or writes regular files with safe names into the
// extraction folder, and never anything beside it.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "fuzz/fuzzsupport.h"
#include "setup/archive/archiveerrors.h"
#include "setup/archive/safename.h"
#include "setup/archive/ysflcompress.h"

namespace {

const QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QTemporaryDir& dir = Folder();
  const QString archive = dir.filePath(QStringLiteral("files.1"));
  const QString out = dir.filePath(QStringLiteral("out"));
  QDir(out).removeRecursively();
  {
    QFile f(archive);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
  }
  TYsflCompress a;
  a.SetCompressedFile(archive);
  a.ExtractDirectory = out;
  try {
    a.ReadInformation();
    FUZZ_CHECK(static_cast<size_t>(a.Headers().Count()) <= size / TFileHeader::kSize);
    QStringList all;
    for (int i = 0; i < a.Headers().Count() && i < 8; ++i)
      all.append(a.Headers().Item(i).PathText());
    a.SetFilesToProcess(all);
    a.Extract();
  } catch (const EYsflCompress&) {
  }
  // Only the archive and the extraction folder: nothing escaped beside them.
  const QStringList beside =
      QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& name : beside)
    FUZZ_CHECK(name == QLatin1String("files.1") || name == QLatin1String("out"));
  for (const QFileInfo& f :
       QDir(out).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
    FUZZ_CHECK(f.isFile() && !f.isSymLink());
    FUZZ_CHECK(IsSafeFileName(f.fileName()));
  }
  return 0;
}
