#pragma once
// A fresh folder per test, removed afterwards; tests never write outside it.
#include <QString>
#include <QTemporaryDir>

class TestDir {
 public:
  TestDir();
  QString path() const { return dir_.path(); }
  QString file(const QString& name) const { return dir_.filePath(name); }
  // Writes bytes into a file below the folder, creating sub-folders; returns its path.
  QString write(const QString& name, const QByteArray& bytes) const;
  QByteArray read(const QString& name) const;

 private:
  QTemporaryDir dir_;
};
