// setup: installs the program. The loader starts it with "-e <setup file>" (the archives
// inside the setup file) or "-s <folder>" (files.1 beside the loader).
//
//   setup [-e FILE | -s FOLDER] [--unattended]
//
// --unattended installs without pages into the usual folder; a question it would ask is
// answered No, and what it would show goes to the standard error. It needs no display; without
// it the setup needs one, and says so (exit code 1) where there is none.
//
// Exit code 0 when the program is installed; 1, with the reason on the standard error, when
// the setup was refused, cancelled or failed (nothing is installed then).
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "platform/win/messagebox.h"
#include "setup/archive/selfextract.h"
#include "setup/kit/installkit.h"
#include "setup/kit/missingdisplay.h"
#include "setup/kit/printedboxes.h"
#include "setup/kit/setuplock.h"
#include "setup/kit/setuptexts.h"
#include "setup/kit/setupprogram.h"
#include "setup/kit/setupwindow.h"

int main(int argc, char** argv) {
  bool unattended = false;
  QString selfFile;
  QString sourceFolder;
  for (int i = 1; i < argc; ++i) {
    const QString a = QString::fromLocal8Bit(argv[i]);
    if (a == QLatin1String("--unattended"))
      unattended = true;
    else if (a == QLatin1String("-e") && i + 1 < argc)
      selfFile = QString::fromLocal8Bit(argv[++i]);
    else if (a == QLatin1String("-s") && i + 1 < argc)
      sourceFolder = QString::fromLocal8Bit(argv[++i]);
  }
  std::unique_ptr<QCoreApplication> app;
  if (unattended)
    app = std::make_unique<QCoreApplication>(argc, argv);
  else {
    missingdisplay::Watch("setup");
    app = std::make_unique<QApplication>(argc, argv);
    missingdisplay::Unwatch();
  }
  QCoreApplication::setApplicationName(QStringLiteral("setup"));
  if (unattended) win::setMessageBoxes(std::make_unique<PrintedMessageBoxes>());

  QString archive;
  qint32 offset = 0;
  if (!selfFile.isEmpty()) {
    const auto found = CompressOffsetOf(selfFile);
    if (!found) {
      std::fprintf(stderr, "setup: %s holds no archive\n", qPrintable(selfFile));
      return 1;
    }
    archive = selfFile;
    offset = *found;
  } else {
    const QString folder =
        sourceFolder.isEmpty() ? QCoreApplication::applicationDirPath() : sourceFolder;
    archive = QDir(folder).filePath(QStringLiteral("files.1"));
  }

  SetupProgram program(QStringLiteral(TOLBRIN_VERSION_TEXT));
  // One setup at a time for this user and each folder it touches, from the first step on: a
  // second one would take back, or install over, what the first is doing.
  const QString previous = program.ReadInstalledPath();
  QStringList folders{program.DestDir};
  if (QDir::isAbsolutePath(previous)) folders.append(previous);
  SetupLock lock;
  if (QString why; !lock.Take(folders, program.CodePage(), &why)) {
    win::messageBoxes().show(nullptr, why, QString::fromLatin1(SetupProgram::kProduct),
                             win::BoxIcon::Error, win::BoxButtons::Ok);
    std::fprintf(stderr, "setup: %s\n", qPrintable(why));
    return 1;
  }
  // What a killed run did is taken back first, also when this run is then refused.
  InstallKit::RecoverAbandoned(program.DestDir);
  if (QDir::isAbsolutePath(previous)) InstallKit::RecoverAbandoned(previous);
  if (!program.TntFormCreate()) {
    std::fprintf(stderr, "setup: %s\n", qPrintable(SetupText(program.Refusal, program.CodePage())));
    return 1;
  }
  if (unattended) {
    InstallKit kit(program, archive, offset);
    kit.Lock = &lock;
    QString error;
    if (!kit.Install(&error)) {
      std::fprintf(stderr, "setup: %s\n",
                   qPrintable(SetupText(QStringLiteral("the installation failed: %1").arg(error),
                                        program.CodePage())));
      return 1;
    }
    std::printf("%s\n", qPrintable(program.DestDir));
    return 0;
  }
  TTntForm1 form(program, archive, offset);
  form.SetLock(&lock);
  form.show();
  app->exec();
  if (form.Succeeded()) return 0;
  std::fprintf(stderr, "setup: %s\n",
               qPrintable(SetupText(form.Error().isEmpty()
                                        ? QStringLiteral("the setup was closed before it "
                                                         "installed anything")
                                        : form.Error(),
                                    program.CodePage())));
  return 1;
}
