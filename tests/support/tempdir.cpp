/*
 * Gives TestDir its file helpers: names resolve below the temporary folder, writes create parent
 * folders and replace earlier content.
 */
#include "tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TestDir::TestDir() : dir_(QDir::tempPath() + "/tolbrin-test-XXXXXX") {}

QString TestDir::write(const QString& name, const QByteArray& bytes) const {
  const QString full = file(name);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
  return full;
}

QByteArray TestDir::read(const QString& name) const {
  QFile f(file(name));
  // A missing or unreadable file reads as an empty array.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
