// Writing an archive as a split archive over partition files (files.1, files.2 ...), moving
// on to the next disk when one is full.
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include "setup/archive/archiveerrors.h"
#include "setup/archive/ysflcompress.h"

namespace ysflsplit {

// Thrown when a partition file cannot be created or cannot be written in full after a new disk.
const QString kTooLittle = QStringLiteral("There is too little space on this disk to operate");

}  // namespace ysflsplit

// Copies the packed data unchanged into partitions. A 5-byte head (the count in little-endian,
// then the split flag 1) and all headers go first with placeholder positions. They are written
// again at the end, once each file's partition and byte range are known.
void TYsflCompress::CopyToDisk(const QString& folder, const QString& name) {
  using namespace ysflsplit;
  Abort = false;
  try {
    EnsureHeaders();
    if (headers_.Split)
      throw EYsflCompress(QStringLiteral("Cannot split the archive %1 again").arg(compressedFile_));
    QFile source(compressedFile_);
    if (!source.open(QIODevice::ReadOnly))
      throw EYsflCompress(
          QStringLiteral("Cannot open the compressed file %1").arg(compressedFile_));
    // Partition 1 is written under `name` itself; later partitions get PartitionPath's numbered
    // extension.
    partition_ = 1;
    QString disk = folder;
    QDir().mkpath(disk);
    const QString firstPath = QDir(disk).filePath(name);
    std::unique_ptr<QIODevice> out = CreatePartitionFile(firstPath);
    if (!out) throw EYsflCompress(QStringLiteral("Cannot create the file %1").arg(firstPath));
    TFileHeaders split = headers_;
    split.Split = true;
    const int count = split.Count();
    QByteArray head(5, '\0');
    qToLittleEndian<qint32>(count, head.data());
    head[4] = 1;
    for (int i = 0; i < count; ++i) head += split.Item(i).Encode();
    if (out->write(head) != head.size()) throw EYsflCompress(kTooLittle);
    qint64 outPos = head.size();
    totalDone_ = 0;
    totalSize_ = 0;
    // The total is the packed size, LastByte - DataStart + 1 per file, because the data is copied,
    // not inflated.
    for (int i = 0; i < count; ++i)
      totalSize_ += headers_.Item(i).LastByte - headers_.Item(i).DataStart + 1;
    QByteArray block(kCopyBlock, Qt::Uninitialized);
    for (int i = 0; i < count; ++i) {
      const TFileHeader& from = headers_.Item(i);
      TFileHeader& h = split.Item(i);
      TlzhFileStats stats = StatsOf(from);
      if (!source.seek(static_cast<qint64>(offset_) + from.DataStart))
        throw EYsflCompress(
            QStringLiteral("Cannot open the compressed file %1").arg(compressedFile_));
      // Positions are counted within the partition the file starts in, with no offset.
      h.DataStart = static_cast<qint32>(outPos);
      h.FirstPartition = static_cast<quint8>(partition_);
      qint64 remaining = static_cast<qint64>(from.LastByte) - from.DataStart + 1;
      while (remaining > 0) {
        const qint64 n = source.read(block.data(), std::min<qint64>(kCopyBlock, remaining));
        if (n <= 0)
          throw EYsflCompress(
              QStringLiteral("Cannot open the compressed file %1").arg(compressedFile_));
        const qint64 w = std::max<qint64>(out->write(block.constData(), n), 0);
        outPos += w;
        // For example, if only 3000 bytes of an 8192-byte block fit, the other 5192 bytes start
        // the next partition, and its position becomes 5192.
        if (w < n) {
          // This disk is full: the rest of the block starts the next partition.
          out.reset();
          ++partition_;
          // Partition numbers are stored in one byte, so more than 255 disks are refused.
          if (partition_ > 255) throw EYsflCompress(kTooLittle);
          if (!OnNewDisk)
            throw EYsflCompress(
                QStringLiteral("There was no event handler for the OnNewDisk event, therefore no "
                               "new disk could be "
                               "inserted"));
          OnNewDisk(partition_, disk);
          out = CreatePartitionFile(QDir(disk).filePath(PartitionPath(name, partition_)));
          if (!out || out->write(block.constData() + w, n - w) != n - w)
            throw EYsflCompress(kTooLittle);
          outPos = n - w;
        }
        remaining -= n;
        totalDone_ += n;
        stats.FileBytesDone += static_cast<qint32>(n);
        Status(stats);
      }
      h.LastByte = static_cast<qint32>(outPos - 1);
      h.LastPartition = static_cast<quint8>(partition_);
      // Headers follow the 5-byte head in steps of kSize bytes, so header 0 points at 5 + kSize.
      h.NextHeader = 5 + (i + 1) * TFileHeader::kSize;
    }
    // The last partition is closed before the first one is reopened to rewrite its head.
    out.reset();
    // The headers now know where their data went.
    QFile first(firstPath);
    QByteArray final(5, '\0');
    qToLittleEndian<qint32>(count, final.data());
    final[4] = 1;
    for (int i = 0; i < count; ++i) final += split.Item(i).Encode();
    // The new head has the same count and header size as the one written first, so it overwrites
    // that head in place, and the data behind it stays without truncation.
    if (!first.open(QIODevice::ReadWrite) || first.write(final) != final.size())
      throw EYsflCompress(kTooLittle);
  } catch (const EycAborted&) {
    if (OnAborted) OnAborted();
  } catch (...) {
    Abort = true;
    throw;
  }
}
