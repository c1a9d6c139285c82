/*
 * Test helpers that build archives from files written into a test folder, extract them again, and
 * decode headers or report errors. MakeArchive writes each source under src, sets its modification
 * time if one is given, then packs from inside src so the stored paths are the relative ones.
 * ExtractAll reads the headers and asks for every stored path. The working folder is process-wide,
 * so MakeArchive puts it back on both the normal and the throwing path.
 */
#include "archivefixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "setup/archive/archiveerrors.h"
#include "setup/archive/fileheader.h"

void MakeArchive(const TestDir& dir, const QString& archive, const QList<SourceFile>& files,
                 TlzhCommand command, int tag) {
  QStringList paths;
  for (const SourceFile& f : files) {
    const QString path = dir.write("src/" + f.path, f.bytes);
    if (f.date.isValid()) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(f.date, QFileDevice::FileModificationTime));
    }
    paths.append(f.path);
  }
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.file("src")));
  TYsflCompress a;
  a.SetCompressedFile(archive);
  a.SetFilesToProcess(paths);
  try {
    a.AddWithTag(command, tag);
  } catch (...) {
    QDir::setCurrent(previous);
    throw;
  }
  QDir::setCurrent(previous);
}

void ExtractAll(const QString& archive, const QString& folder, qint32 offset) {
  TYsflCompress a;
  a.SetCompressedFile(archive);
  a.SetOffset(offset);
  a.ReadInformation();
  QStringList all;
  for (int i = 0; i < a.Headers().Count(); ++i) all.append(a.Headers().Item(i).PathText());
  a.ExtractDirectory = folder;
  a.SetFilesToProcess(all);
  a.Extract();
}

QByteArray NoiseBytes(int size, quint32 seed) {
  QByteArray out(size, '\0');
  quint32 x = seed;
  for (int i = 0; i < size; ++i) {
    // A linear congruential step; only the top byte is kept because the low bits of such a
    // generator repeat with short periods.
    x = x * 1664525u + 1013904223u;
    out[i] = static_cast<char>(x >> 24);
  }
  return out;
}

TFileHeader HeaderAt(const QByteArray& archive, qint64 at) {
  const auto h = TFileHeader::Decode(archive.mid(at, TFileHeader::kSize));
  EXPECT_TRUE(h.has_value()) << "no header at " << at;
  // A failed decode already marks the test as failed; the default header lets the caller carry on.
  return h.value_or(TFileHeader{});
}

QString ErrorText(const std::function<void()>& f) {
  try {
    f();
  } catch (const EYsflCompress& e) {
    return e.Message();
  }
  return QStringLiteral("(no error)");
}
