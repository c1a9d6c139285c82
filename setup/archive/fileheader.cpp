/*
 * Converts a TFileHeader to and from its fixed 176-byte little-endian layout. Each string is
 * stored as a length byte followed by that many bytes. On writing, it is cut to the field's
 * capacity; on reading, it is rejected when the length byte exceeds that capacity. The output
 * buffer starts zero-filled, so gaps and unused string bytes stay zero, and text goes to and from
 * the ANSI code page.
 */
#include "setup/archive/fileheader.h"

#include <QtEndian>
#include <cstring>

#include "platform/win/codepage.h"
#include "setup/archive/safename.h"

namespace fileheader {

void PutI32(char* at, qint32 v) {
  qToLittleEndian(v, at);
}
void PutU32(char* at, quint32 v) {
  qToLittleEndian(v, at);
}
qint32 GetI32(const char* at) {
  return qFromLittleEndian<qint32>(at);
}
quint32 GetU32(const char* at) {
  return qFromLittleEndian<quint32>(at);
}

void PutShortString(char* at, const QByteArray& text, int capacity) {
  // Capping at capacity keeps the write inside its field: a 130-byte path writes length 100 and
  // ends at offset 125, before the next header field at 128.
  const int n = static_cast<int>(std::min<qsizetype>(text.size(), capacity));
  at[0] = static_cast<char>(n);
  std::memcpy(at + 1, text.constData(), static_cast<size_t>(n));
}

std::optional<QByteArray> GetShortString(const char* at, int capacity) {
  const int n = static_cast<unsigned char>(at[0]);
  // Rejecting oversized lengths keeps the read in bounds: a version length byte of 25 would read
  // to offset 178, past the 176-byte buffer.
  if (n > capacity) return std::nullopt;
  return QByteArray(at + 1, n);
}

}  // namespace fileheader

QByteArray TFileHeader::Encode() const {
  using namespace fileheader;
  QByteArray out(kSize, '\0');
  char* p = out.data();
  PutI32(p + 0, Number);
  // The date is stored as the raw 8-byte double at offset 8, leaving offsets 4 to 7 zero.
  qToLittleEndian(DateTime, p + 8);
  p[16] = static_cast<char>(LastPartition);
  PutI32(p + 20, LastByte);
  PutShortString(p + 24, Path, kMaxPath);
  PutI32(p + 128, NextHeader);
  PutU32(p + 132, UnpackedSize);
  PutI32(p + 136, DataStart);
  PutU32(p + 140, PackedEnd);
  p[144] = static_cast<char>(FirstPartition);
  PutI32(p + 148, Tag);
  PutShortString(p + 152, Version, kMaxVersion);
  return out;
}

std::optional<TFileHeader> TFileHeader::Decode(const QByteArray& bytes) {
  using namespace fileheader;
  if (bytes.size() != kSize) return std::nullopt;
  const char* p = bytes.constData();
  TFileHeader h;
  h.Number = GetI32(p + 0);
  h.DateTime = qFromLittleEndian<double>(p + 8);
  h.LastPartition = static_cast<quint8>(p[16]);
  h.LastByte = GetI32(p + 20);
  const auto path = GetShortString(p + 24, kMaxPath);
  const auto version = GetShortString(p + 152, kMaxVersion);
  if (!path || !version) return std::nullopt;
  h.Path = *path;
  h.NextHeader = GetI32(p + 128);
  h.UnpackedSize = GetU32(p + 132);
  h.DataStart = GetI32(p + 136);
  h.PackedEnd = GetU32(p + 140);
  h.FirstPartition = static_cast<quint8>(p[144]);
  h.Tag = GetI32(p + 148);
  h.Version = *version;
  // This flag lives only in memory; Encode never writes it.
  h.ReadFromArchive = true;
  return h;
}

QString TFileHeader::PathText() const {
  return win::CodePage::decode(Path);
}

void TFileHeader::SetPathText(const QString& path) {
  Path = win::CodePage::encodeTruncated(path, kMaxPath);
}

QString TFileHeader::VersionText() const {
  return win::CodePage::decode(Version);
}

void TFileHeader::SetVersionText(const QString& version) {
  Version = win::CodePage::encodeTruncated(version, kMaxVersion);
}

QString TFileHeader::FileName() const {
  return ArchiveBaseName(PathText());
}
