#include "client/core/programfolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString& folder() {
  static QString f;
  return f;
}
}  // namespace

QString ProgramFolder() {
  if (folder().isEmpty()) {
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                     : QDir::currentPath();
    folder() = QDir::cleanPath(dir);
  }
  return folder();
}

void SetProgramFolder(const QString& f) {
  QString clean = QDir::cleanPath(f);
  // Only the root keeps its separator.
  while (clean.size() > 1 && clean.endsWith('/')) clean.chop(1);
  folder() = clean;
}

QString ProgramFile(const QString& relative) {
  QString r = relative;
  r.replace('\\', '/');
  if (r.startsWith(QLatin1String("./"))) r = r.mid(2);
  if (QDir::isAbsolutePath(r)) return r;
  return ProgramFolder() + '/' + r;
}
