/*
 * Builds and parses the 56-byte trailer at the end of a setup program and checks its offsets
 * against the file before they are used. ReadSelfExtractInfo reads the last 56 bytes and lets
 * Decode check the marker; CompressOffsetOf reduces the result to where the main archive starts.
 */
#include "setup/archive/selfextract.h"

#include <QFile>
#include <QtEndian>
#include <cstring>

namespace selfextract {

constexpr char kSelf[] = "SELFEXTRACTING";
constexpr char kNotSelf[] = "NOTSELFEXTRACT";

}  // namespace selfextract

QByteArray SelfExtractTrailer::Encode() const {
  using namespace selfextract;
  QByteArray out(kSize, '\0');
  char* p = out.data();
  // Byte 0 holds the marker length; the 14 marker bytes go to 1 to 14 without their terminator,
  // and byte 15 and bytes 32 to 55 stay zero.
  p[0] = 14;
  std::memcpy(p + 1, SelfExtracting ? kSelf : kNotSelf, 14);
  qToLittleEndian(Setup1First, p + 16);
  qToLittleEndian(Setup1Last, p + 20);
  qToLittleEndian(Files1First, p + 24);
  qToLittleEndian(Files1Last, p + 28);
  return out;
}

std::optional<SelfExtractTrailer> SelfExtractTrailer::Decode(const QByteArray& bytes) {
  using namespace selfextract;
  if (bytes.size() != kSize || bytes.at(0) != 14 || bytes.at(15) != 0) return std::nullopt;
  const QByteArray marker = bytes.mid(1, 14);
  SelfExtractTrailer t;
  // The 14 bytes must equal one of the two markers exactly; anything else is not a trailer.
  if (marker == kSelf) {
    t.SelfExtracting = true;
  } else if (marker != kNotSelf) {
    return std::nullopt;
  }
  const char* p = bytes.constData();
  t.Setup1First = qFromLittleEndian<qint32>(p + 16);
  t.Setup1Last = qFromLittleEndian<qint32>(p + 20);
  t.Files1First = qFromLittleEndian<qint32>(p + 24);
  t.Files1Last = qFromLittleEndian<qint32>(p + 28);
  return t;
}

std::optional<SelfExtractTrailer> ReadSelfExtractInfo(const QString& file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const qint64 size = f.size();
  if (size < SelfExtractTrailer::kSize || !f.seek(size - SelfExtractTrailer::kSize))
    return std::nullopt;
  const auto t = SelfExtractTrailer::Decode(f.read(SelfExtractTrailer::kSize));
  if (!t) return std::nullopt;
  // A NOTSELFEXTRACT trailer is returned without checking its offsets.
  if (!t->SelfExtracting) return t;
  // The offsets come from the file: both archives must lie before the trailer, in order.
  const qint64 end = size - SelfExtractTrailer::kSize;
  // Example: for a 1000-byte file the trailer starts at 944, so setup.1 at 100 to 499 and files.1
  // at 500 to 943 pass, while files.1 starting at 499 fails.
  const bool setup1 = t->Setup1First > 0 && t->Setup1First <= t->Setup1Last && t->Setup1Last < end;
  const bool noFiles1 = t->Files1First == 0 && t->Files1Last == 0;
  const bool files1 =
      t->Files1First > t->Setup1Last && t->Files1First <= t->Files1Last && t->Files1Last < end;
  if (!setup1 || !(noFiles1 || files1)) return std::nullopt;
  return t;
}

std::optional<qint32> CompressOffsetOf(const QString& file) {
  const auto t = ReadSelfExtractInfo(file);
  if (!t) return std::nullopt;
  return t->SelfExtracting ? t->Files1First : 0;
}
