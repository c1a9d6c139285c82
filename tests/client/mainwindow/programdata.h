#pragma once
// A test's program folder filled from the repository's data/: the files whose path (relative
// to data/) `wanted` accepts.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <functional>

#include "support/tempdir.h"

inline void CopyProgramData(const TestDir& dir, const std::function<bool(const QString&)>& wanted) {
  const QString data = QStringLiteral(TOLBRIN_SOURCE_DIR "/data/");
  QDirIterator it(data, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString rel = path.mid(data.size());
    if (!wanted(rel)) continue;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << rel.toStdString();
    dir.write(rel, f.readAll());
  }
}
