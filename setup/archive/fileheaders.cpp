#include "setup/archive/fileheaders.h"

#include <QtEndian>

#include "setup/archive/archiveerrors.h"

namespace fileheaders {

const QString kNoCount =
    QStringLiteral("Could not read the file header count for the compressed file");
const QString kBadHeaders = QStringLiteral(
    "Could not read the file headers for the compressed file. The Archive file could possible be "
    "corrupt");

}  // namespace fileheaders

void TFileHeaders::Add(const TFileHeader& header) {
  if (header.PathText().trimmed().isEmpty())
    throw EYsflCompress(QStringLiteral("Tried to add an invalid file header"));
  items_.append(header);
}

void TFileHeaders::ReadFrom(QIODevice& file, qint64 offset, qint64 end) {
  using namespace fileheaders;
  items_.clear();
  if (offset < 0 || !file.seek(offset)) throw EYsflCompress(kNoCount);
  const QByteArray head = file.read(5);
  if (head.size() != 5) throw EYsflCompress(kNoCount);
  const qint32 count = qFromLittleEndian<qint32>(head.constData());
  Split = head.at(4) != 0;
  // Every header takes 176 bytes of the archive, so a count the file cannot hold is a lie
  // (and would otherwise have us allocate for two thousand million headers).
  const qint64 room = end - offset - 5;
  if (count < 0 || room < 0 || count > room / TFileHeader::kSize) throw EYsflCompress(kBadHeaders);
  qint64 position = offset + 5;
  for (qint32 i = 0; i < count; ++i) {
    if (position + TFileHeader::kSize > end || !file.seek(position))
      throw EYsflCompress(kBadHeaders);
    const auto header = TFileHeader::Decode(file.read(TFileHeader::kSize));
    if (!header) throw EYsflCompress(kBadHeaders);
    // The next header lies after this one, never on it or before it, so the chain ends.
    const qint64 next = offset + static_cast<qint64>(header->NextHeader);
    if (next < position + TFileHeader::kSize || next > end) throw EYsflCompress(kBadHeaders);
    position = next;
    Add(*header);
  }
}

bool TFileHeaders::WriteCountAndFlag(QIODevice& file, qint64 offset, qint32 count, bool split) {
  char head[5];
  qToLittleEndian(count, head);
  head[4] = split ? 1 : 0;
  return file.seek(offset) && file.write(head, 5) == 5;
}
