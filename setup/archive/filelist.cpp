/*
 * Writes and reads the remote file list: a little-endian u32 count, then one fixed 80-byte record
 * per file holding size, date, name and version, with every unused byte zero.
 */
#include "setup/archive/filelist.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

#include "platform/win/codepage.h"
#include "setup/archive/archiveerrors.h"

namespace filelist {

constexpr int kRecord = 80;

// Copies the text, encoded and cut to capacity - 1 bytes, without a terminator; the NUL comes from
// the zero-filled record. A 45-character name in 40 bytes keeps 39 bytes, and byte 55 of the
// record stays 0.
void PutZ(char* at, const QString& text, int capacity) {
  const QByteArray bytes = win::CodePage::encodeTruncated(text, capacity - 1);
  std::memcpy(at, bytes.constData(), static_cast<size_t>(bytes.size()));
}

}  // namespace filelist

void WriteCompressedFileList(const QString& path, const QList<FileListRecord>& records) {
  using namespace filelist;
  QByteArray out(4, '\0');
  qToLittleEndian<quint32>(static_cast<quint32>(records.size()), out.data());
  for (const FileListRecord& r : records) {
    // Layout: size at 0, bytes 4 to 7 zero, date at 8, name in 16 to 55, version in 56 to 76,
    // bytes 77 to 79 zero.
    QByteArray rec(kRecord, '\0');
    qToLittleEndian(r.UnpackedSize, rec.data());
    qToLittleEndian(r.DateTime, rec.data() + 8);
    PutZ(rec.data() + 16, r.Name, 40);
    PutZ(rec.data() + 56, r.Version, 21);
    out += rec;
  }
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(out) != out.size())
    throw EYsflCompress(QStringLiteral("Cannot create the file %1").arg(path));
}

QList<FileListRecord> ReadCompressedFileList(const QString& path) {
  using namespace filelist;
  const QString shortRead = QStringLiteral("Cannot read the remote list of files: %1").arg(path);
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) throw EYsflCompress(shortRead);
  const QByteArray head = f.read(4);
  if (head.size() != 4) throw EYsflCompress(shortRead);
  const quint32 count = qFromLittleEndian<quint32>(head.constData());
  // Each record takes 80 bytes of the file: a count the file cannot hold is a short read.
  if (count > static_cast<quint64>(f.size() - 4) / kRecord) throw EYsflCompress(shortRead);
  QList<FileListRecord> records;
  // Records are read in order from byte 4; a record cut short by the end of the file fails the
  // whole read.
  for (quint32 i = 0; i < count; ++i) {
    const QByteArray rec = f.read(kRecord);
    if (rec.size() != kRecord) throw EYsflCompress(shortRead);
    FileListRecord r;
    r.UnpackedSize = qFromLittleEndian<qint32>(rec.constData());
    r.DateTime = qFromLittleEndian<double>(rec.constData() + 8);
    r.Name = win::CodePage::decodeZ(rec.mid(16, 40));
    r.Version = win::CodePage::decodeZ(rec.mid(56, 21));
    records.append(r);
  }
  return records;
}
