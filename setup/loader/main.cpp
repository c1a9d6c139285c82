// The loader the setup travels in: it unpacks the setup program from "setup.1" (inside its
// own file when a SELFEXTRACTING trailer says so, else the file beside it) into a private
// folder, runs it with "-e <own path>" (or "-s <own folder>" when the archives lie beside
// it) and the loader's own arguments, and removes the folder again. A folder that a killed
// loader left behind is removed by the next one.
//
// Its exit code is the setup's; 1 and a line on the standard error when it cannot run it.
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "setup/archive/archiveerrors.h"
#include "setup/archive/pausepoint.h"
#include "setup/archive/selfextract.h"
#include "setup/archive/workfolder.h"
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
  if (child < 0) {
    std::fprintf(stderr, "setup: cannot start the setup program: %s\n", std::strerror(errno));
    return 1;
  }
  if (child == 0) {
    execv(argv[0], argv.data());
    // Most often a temporary folder mounted without the right to run programs.
    std::fprintf(stderr,
                 "setup: cannot run %s: %s (TMPDIR names another temporary folder)\n",
                 argv[0], std::strerror(errno));
    _exit(1);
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

  const QString prefix = QStringLiteral("tolbrin-setup-");
  WorkFolder::RemoveAbandoned(QDir::tempPath(), prefix);
  // The folder is 0700: nobody else can swap the program before it runs.
  const std::unique_ptr<WorkFolder> work = WorkFolder::Make(QDir::tempPath(), prefix);
  if (!work) {
    std::fprintf(stderr, "setup: cannot make a private folder in %s\n",
                 qPrintable(QDir::tempPath()));
    return 1;
  }
  const QString folder = work->Path();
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
    PausePoint("loader");
    result = Run(program, args);
  } catch (const EYsflCompress& e) {
    std::fprintf(stderr, "setup: %s\n", qPrintable(e.Message()));
  }
  return result;
}
