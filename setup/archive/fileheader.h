#pragma once
// One file's header in an archive: 176 bytes, little-endian, in this order
//   0 i32 number            8 f64 date (TDateTime)     16 u8 last partition
//  20 i32 last byte        24 short string[100] path  128 i32 next header
// 132 u32 unpacked size   136 i32 data start          140 u32 packed end
// 144 u8 first partition  148 i32 tag                 152 short string[20] version
// with zero bytes in every gap. The path is the file's path at build time in the ANSI code
// page; its last part (after '/' or '\') is the name the file is extracted as.
#include <QByteArray>
#include <QString>
#include <optional>

class TFileHeader {
 public:
  static constexpr int kSize = 176;
  static constexpr int kMaxPath = 100;
  static constexpr int kMaxVersion = 20;

  qint32 Number = 0;
  double DateTime = 0;
  quint8 LastPartition = 0;
  qint32 LastByte = 0;
  QByteArray Path;  // ANSI bytes, at most kMaxPath
  qint32 NextHeader = 0;
  quint32 UnpackedSize = 0;
  qint32 DataStart = 0;
  quint32 PackedEnd = 0;
  quint8 FirstPartition = 0;
  qint32 Tag = 0;
  QByteArray Version;  // at most kMaxVersion

  // Set on headers that came from an archive rather than from a file being added.
  bool ReadFromArchive = false;

  // The 176 bytes; a path or version longer than its field is cut to it.
  QByteArray Encode() const;
  // Nullopt when `bytes` is not 176 long or a length byte claims more than its field holds.
  static std::optional<TFileHeader> Decode(const QByteArray& bytes);

  QString PathText() const;
  void SetPathText(const QString& path);
  QString VersionText() const;
  void SetVersionText(const QString& version);
  // The last part of the path, cut at '/' and '\'.
  QString FileName() const;
  // The partition of the data's first byte (0 counts as 1).
  int FirstPartitionNumber() const { return FirstPartition == 0 ? 1 : FirstPartition; }
};
