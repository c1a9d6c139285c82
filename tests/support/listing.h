#pragma once
// Every path below a folder, sub-folders marked with a slash, files with their contents'
// digest and links with their target: two listings are equal when nothing there changed.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

inline QStringList FolderListing(const QString& folder) {
  QStringList out;
  QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QFileInfo info(path);
    QString line = QDir(folder).relativeFilePath(path);
    if (info.isSymLink()) {
      line += " -> " + info.symLinkTarget();
    } else if (info.isDir()) {
      line += "/";
    } else {
      QFile f(path);
      f.open(QIODevice::ReadOnly);
      line += " " + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
    }
    out.append(line);
  }
  out.sort();
  return out;
}
