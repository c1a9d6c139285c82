#pragma once
// "filelist.lst": the sizes, dates and versions of the packed files for a setup whose archive
// is elsewhere. u32 count, then per file 80 bytes: i32 unpacked size, 4 zero bytes, f64 date,
// the file component's name (NUL-terminated ANSI in 40 bytes), its version (NUL-terminated, at
// most 20 characters, in 24 bytes).
#include <QList>
#include <QString>

struct FileListRecord {
  qint32 UnpackedSize = 0;
  double DateTime = 0;
  QString Name;
  QString Version;

  bool operator==(const FileListRecord&) const = default;
};

// Raises EYsflCompress when the file cannot be written.
void WriteCompressedFileList(const QString& path, const QList<FileListRecord>& records);
// Raises EYsflCompress "Cannot read the remote list of files: %s" on a short read.
QList<FileListRecord> ReadCompressedFileList(const QString& path);
