// load: the program the menu and desktop entries start. It runs tolbi from its own folder
// with its own arguments, in its place (same process), or shows why it cannot.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

#include "platform/win/messagebox.h"

int main(int argc, char** argv) {
  const QString folder =
      QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
  const QString program = QDir(folder).filePath(QStringLiteral("tolbi"));
  const QByteArray path = QFile::encodeName(program);
  std::vector<char*> args;
  args.push_back(const_cast<char*>(path.constData()));
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  if (QFileInfo(program).isFile()) {
    if (chdir(QFile::encodeName(folder).constData()) == 0) execv(path.constData(), args.data());
  }
  QApplication app(argc, argv);
  win::messageBoxes().show(nullptr, QStringLiteral("Cannot start %1.").arg(program),
                           QStringLiteral("Varnel"), win::BoxIcon::Error, win::BoxButtons::Ok);
  return 1;
}
