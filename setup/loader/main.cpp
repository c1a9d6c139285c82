// The loader the setup travels in: it unpacks the setup program from "setup.1" (inside its
// own file when a SELFEXTRACTING trailer says so, else the file beside it) into a private
// folder, runs it with "-e <own path>" (or "-s <own folder>" when the archives lie beside
// it) and the loader's own arguments, and removes the folder again.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "setup/archive/archiveerrors.h"
#include "setup/archive/selfextract.h"
#include "setup/archive/ysflcompress.h"

namespace loadermain {

int Run(const QString& program, const QStringList& args) {
  std::vector<QByteArray> bytes;
  bytes.push_back(QFile::encodeName(program));
  for (const QString& a : args) bytes.push_back(a.toLocal8Bit());
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return 127;
  if (child == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace loadermain

int main(int argc, char** argv) {
  using namespace loadermain;
  const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  const auto trailer = ReadSelfExtractInfo(self);
  const bool inside = trailer && trailer->SelfExtracting;
  QStringList args = inside ? QStringList{QStringLiteral("-e"), self}
                            : QStringList{QStringLiteral("-s"), QFileInfo(self).absolutePath()};
  for (int i = 1; i < argc; ++i) args.append(QString::fromLocal8Bit(argv[i]));

  QByteArray pattern =
      QFile::encodeName(QDir::tempPath() + QStringLiteral("/tolbrin-setup-XXXXXX"));
  // mkdtemp makes the folder 0700: nobody else can swap the program before it runs.
  if (!mkdtemp(pattern.data())) {
    std::fprintf(stderr, "setup: cannot make a private folder in %s\n",
                 qPrintable(QDir::tempPath()));
    return 1;
  }
  const QString folder = QFile::decodeName(pattern);
  int result = 1;
  try {
    TYsflCompress archive;
    archive.SetCompressedFile(inside ? self
                                     : QFileInfo(self).absolutePath() + QStringLiteral("/setup.1"));
    archive.SetOffset(inside ? trailer->Setup1First : 0);
    archive.ReadInformation();
    archive.ExtractDirectory = folder;
    QStringList files;
    for (int i = 0; i < archive.Headers().Count(); ++i)
      files.append(archive.Headers().Item(i).PathText());
    const QString program = folder + '/' + archive.Headers().Item(0).FileName();
    archive.SetFilesToProcess(files);
    archive.Extract();
    result = Run(program, args);
  } catch (const EYsflCompress& e) {
    std::fprintf(stderr, "setup: %s\n", qPrintable(e.Message()));
  }
  QDir(folder).removeRecursively();
  return result;
}
