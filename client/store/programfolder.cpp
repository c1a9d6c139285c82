/*
 * Keeps the program folder in a function-local static, filled lazily from the application's
 * directory, and maps names onto it. ResolveFileNoCase walks a path component by component,
 * matching names without regard to case.
 */
#include "client/store/programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
QString& folder() {
  // As a function-local static, the folder exists on first use, whatever the order of static
  // initialisation.
  static QString f;
  return f;
}
}  // namespace

QString ProgramFolder() {
  // An empty folder means not yet set, so it is computed again on the next call.
  if (folder().isEmpty()) {
    // Without a QCoreApplication, the current directory stands in.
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
  // "./face.ini" becomes "face.ini" before it is joined to the folder.
  if (r.startsWith(QLatin1String("./"))) r = r.mid(2);
  if (QDir::isAbsolutePath(r)) return ResolveFileNoCase(r);
  return ResolveFileNoCase(ProgramFolder() + '/' + r);
}

QString ResolveFileNoCase(const QString& path) {
  QString p = path;
  p.replace('\\', '/');
  if (p.isEmpty() || QFileInfo::exists(p)) return p;
  const bool absolute = p.startsWith('/');
  const QStringList parts = p.split('/', Qt::SkipEmptyParts);
  // A relative walk starts from "." and drops the "./" again at the end, so "Face/Face.ini" can
  // come back as "face/face.ini".
  QString cur = absolute ? QStringLiteral("/") : QStringLiteral(".");
  for (const QString& part : parts) {
    const QString exact = QDir(cur).filePath(part);
    if (QFileInfo::exists(exact)) {
      cur = exact;
      continue;
    }
    QString found;
    const auto entries = QDir(cur).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                             QDir::NoDotAndDotDot);
    for (const QString& e : entries)
      if (e.compare(part, Qt::CaseInsensitive) == 0) {
        found = e;
        break;
      }
    // When a component cannot be found, the original path is returned, not a partly resolved one.
    if (found.isEmpty()) return path;
    cur = QDir(cur).filePath(found);
  }
  return absolute || !cur.startsWith(QLatin1String("./")) ? cur : cur.mid(2);
}
