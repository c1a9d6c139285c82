#pragma once
// The 56 bytes at the end of the setup program that say whether the archives travel inside
// it: a marker (length byte 14, "SELFEXTRACTING" or "NOTSELFEXTRACT", a zero byte), the first
// and last byte of "setup.1" and of "files.1" in the program file (i32 each), 24 zero bytes.
#include <QByteArray>
#include <QString>
#include <optional>

struct SelfExtractTrailer {
  static constexpr int kSize = 56;

  bool SelfExtracting = false;
  qint32 Setup1First = 0;
  qint32 Setup1Last = 0;
  qint32 Files1First = 0;  // the offset of the main archive; 0 when there is none
  qint32 Files1Last = 0;

  QByteArray Encode() const;
  // Nullopt unless the bytes are a trailer.
  static std::optional<SelfExtractTrailer> Decode(const QByteArray& bytes);
};

// The trailer of `file` (its last 56 bytes), when it has one whose offsets lie inside the
// file before the trailer and in order; nullopt otherwise.
std::optional<SelfExtractTrailer> ReadSelfExtractInfo(const QString& file);
// The offset of the main archive inside a self-extracting setup (0 for a NOTSELFEXTRACT
// trailer); nullopt when `file` has no readable trailer.
std::optional<qint32> CompressOffsetOf(const QString& file);
