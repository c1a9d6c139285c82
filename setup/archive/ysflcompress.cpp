// The archive component's properties, header reading, listing, adding and plain copies.
// Extracting is in ysflextract.cpp, splitting onto partitions in ysflsplit.cpp.
#include "setup/archive/ysflcompress.h"

#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

#include "platform/db/tdatetime.h"
#include "setup/archive/archiveerrors.h"

namespace ysflcompress {

const QString kBadHeaders = QStringLiteral(
    "Could not read the file headers for the compressed file. The Archive file could possible be "
    "corrupt");

// Both names with the extension ".1": a partition of the same archive is the same archive.
QString WithExtension1(const QString& name) {
  // Only the text after the last dot past the last '/' is replaced, so "setup.cab" and "setup.3"
  // both give "setup.1".
  return TYsflCompress::PartitionPath(name, 1);
}

// Maps the level onto zlib's 0 to 9 scale; a value outside the enumeration gets 9.
int ZlibLevel(TCompressionLevel level) {
  switch (level) {
    case TCompressionLevel::colNone:
      return 0;
    case TCompressionLevel::colFastest:
      return 1;
    case TCompressionLevel::colDefault:
      return Z_DEFAULT_COMPRESSION;
    case TCompressionLevel::colMax:
      return 9;
  }
  return 9;
}

// Integer share clamped to 0..100, e.g. 50 of 200 gives 25; a zero or negative whole counts as
// done.
quint8 Percent(qint64 part, qint64 whole) {
  if (whole <= 0) return 100;
  return static_cast<quint8>(std::clamp<qint64>(part * 100 / whole, 0, 100));
}

// Archive offsets are 32-bit: a position past that cannot be recorded.
void CheckOffset(qint64 position, const QString& archive) {
  if (position > std::numeric_limits<qint32>::max())
    throw EYsflCompress(QStringLiteral("The archive %1 would grow past 2 GB").arg(archive));
}

}  // namespace ysflcompress

// A tag slot holding -1 has no header. The default partition factory opens an unbuffered,
// truncated file for writing and gives null when it cannot.
TYsflCompress::TYsflCompress() {
  tags_.fill(-1);
  CreatePartitionFile = [](const QString& path) -> std::unique_ptr<QIODevice> {
    auto f = std::make_unique<QFile>(path);
    if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
      return nullptr;
    return f;
  };
}

void TYsflCompress::SetCompressedFile(const QString& name) {
  using namespace ysflcompress;
  // Switching between partitions of one archive, compared without case, keeps the read headers;
  // any other archive drops them.
  if (WithExtension1(name).compare(WithExtension1(compressedFile_), Qt::CaseInsensitive) != 0) {
    headersRead_ = false;
    headers_.Clear();
  }
  compressedFile_ = name;
}

// Blank entries are dropped; the others are kept as given, including any text after ';' that
// AddFiles cuts off.
void TYsflCompress::SetFilesToProcess(const QStringList& files) {
  filesToProcess_.clear();
  for (const QString& f : files)
    if (!f.trimmed().isEmpty()) filesToProcess_.append(f);
}

void TYsflCompress::SetOffset(qint32 offset) {
  if (offset != offset_) {
    headersRead_ = false;
    headers_.Clear();
  }
  offset_ = offset;
}

void TYsflCompress::ReadInformation() {
  using namespace ysflcompress;
  // State is cleared before anything is read, so a failed read leaves no headers, an empty tag
  // table and headersRead_ false, and the next query tries again.
  headersRead_ = false;
  tags_.fill(-1);
  headers_.Clear();
  QFile file(compressedFile_);
  if (!file.exists() || !file.open(QIODevice::ReadOnly))
    throw EYsflCompress(QStringLiteral("Cannot open the compressed file %1").arg(compressedFile_));
  try {
    // Headers are read from offset_ to the end of the file; any reader error is reported with the
    // single corrupt-archive text.
    headers_.ReadFrom(file, offset_, file.size());
  } catch (const EYsflCompress&) {
    headers_.Clear();
    throw EYsflCompress(kBadHeaders);
  }
  FillTagTable();
  headersRead_ = true;
}

void TYsflCompress::FillTagTable() {
  tags_.fill(-1);
  for (int i = 0; i < headers_.Count(); ++i) {
    const qint32 tag = headers_.Item(i).Tag;
    // Tags outside 0..kTagCount - 1 are not indexed; with a repeated tag the later header's index
    // wins.
    if (tag >= 0 && tag < kTagCount) tags_[static_cast<size_t>(tag)] = i;
  }
}

void TYsflCompress::EnsureHeaders() {
  if (!headersRead_) ReadInformation();
}

int TYsflCompress::GetFileCount() {
  EnsureHeaders();
  return headers_.Count();
}

TlzhFileStats TYsflCompress::StatsOf(const TFileHeader& header) const {
  TlzhFileStats s;
  s.FileName = header.PathText();
  // PackedSize and PackedPercent use the header's PackedEnd as it stands; a header with
  // UnpackedSize 0 gives 100 percent.
  s.PackedSize = static_cast<qint32>(header.PackedEnd);
  s.UnpackedSize = static_cast<qint32>(header.UnpackedSize);
  s.PackedPercent = ysflcompress::Percent(header.PackedEnd, header.UnpackedSize);
  s.Header = header;
  return s;
}

TlzhFileStats TYsflCompress::GetFiles(int index) {
  EnsureHeaders();
  if (index < 0 || index >= headers_.Count())
    throw EYsflCompress(
        QStringLiteral("Tried to access the %1th file. This file is not defined").arg(index));
  return StatsOf(headers_.Item(index));
}

int TYsflCompress::FindFileByTag(int tag) {
  // Reads the table as the last ReadInformation or AddFiles left it, without reading headers; -1
  // for an unknown or unused tag.
  if (tag < 0 || tag >= kTagCount) return -1;
  return tags_[static_cast<size_t>(tag)];
}

void TYsflCompress::List() {
  EnsureHeaders();
  for (int i = 0; i < headers_.Count(); ++i)
    if (OnListing) OnListing(StatsOf(headers_.Item(i)));
}

void TYsflCompress::Status(TlzhFileStats& stats) {
  using namespace ysflcompress;
  stats.FilePercent = Percent(stats.FileBytesDone, stats.UnpackedSize);
  // Totals are clamped to INT32_MAX for the 32-bit fields. ProcessMessages runs before the Abort
  // check, so a cancel requested from it stops this very step.
  stats.TotalBytesDone = static_cast<qint32>(std::min<qint64>(totalDone_, INT32_MAX));
  stats.TotalUnpackedSize = static_cast<qint32>(std::min<qint64>(totalSize_, INT32_MAX));
  stats.TotalPercent = Percent(totalDone_, totalSize_);
  if (OnStatus) OnStatus(stats);
  if (ProcessMessages) ProcessMessages();
  if (Abort) throw EycAborted();
}

void TYsflCompress::InformDiskFull() {
  // When a handler exists, InformDiskFull returns after it and the caller carries on; without one
  // the disk-full error is raised.
  if (OnFullDisk) {
    OnFullDisk();
    return;
  }
  throw EycDiskFull();
}

void TYsflCompress::AddWithTag(TlzhCommand command, int tag) {
  Abort = false;
  // New archives start at byte 0 and unsplit; resetting the offset also drops headers cached for
  // another offset.
  headers_.Split = false;
  SetOffset(0);
  // An abort raised by Status ends the add quietly after OnAborted, an EAbort ends it quietly, and
  // any other error sets Abort and goes on to the caller; every path makes the next reader reread
  // the file.
  try {
    const QString folder = QFileInfo(compressedFile_).absolutePath();
    QDir().mkpath(folder);
    // Appending needs an existing file; otherwise, or for any other command, the file is truncated
    // and written afresh.
    const bool append = command == TlzhCommand::lzcOnlyAdd && QFile::exists(compressedFile_);
    QFile archive(compressedFile_);
    if (!archive.open(append ? QIODevice::ReadWrite : QIODevice::ReadWrite | QIODevice::Truncate))
      throw EYsflCompress(QStringLiteral("Cannot create the file %1").arg(compressedFile_));
    AddFiles(archive, append ? TlzhCommand::lzcOnlyAdd : TlzhCommand::lzcOverwrite, tag);
    filesToProcess_.clear();
    // The next reader takes the headers from the file as it now is.
    headersRead_ = false;
  } catch (const EycAborted&) {
    filesToProcess_.clear();
    headersRead_ = false;
    if (OnAborted) OnAborted();
  } catch (const EAbort&) {
    filesToProcess_.clear();
    headersRead_ = false;
  } catch (...) {
    Abort = true;
    headersRead_ = false;
    throw;
  }
}

void TYsflCompress::AddFiles(QFile& archive, TlzhCommand command, int tag) {
  using namespace ysflcompress;
  TFileHeaders fresh;
  // Appending first reads the headers already in the file at offset 0, so their count stays part
  // of the new total.
  if (command == TlzhCommand::lzcOnlyAdd) {
    try {
      fresh.ReadFrom(archive, 0, archive.size());
    } catch (const EYsflCompress&) {
      throw EYsflCompress(kBadHeaders);
    }
    // Headers of a split archive lie back to back before all data: one more would overwrite
    // the first file's bytes.
    if (fresh.Split)
      throw EYsflCompress(
          QStringLiteral("Cannot add files to the split archive %1").arg(compressedFile_));
  }
  const int existing = fresh.Count();
  totalDone_ = 0;
  totalSize_ = 0;
  for (int i = 0; i < filesToProcess_.size(); ++i) {
    // Only the part before the first ';' names the source file.
    const QString path = filesToProcess_.at(i).section(QLatin1Char(';'), 0, 0);
    const QFileInfo info(path);
    QFile probe(path);
    // Every source is checked and counted into totalSize_ before the count at offset 0 is
    // rewritten, so a bad entry throws before that write.
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly))
      throw EYsflCompress(QStringLiteral("Cannot open the file %1").arg(path));
    if (path.size() > TFileHeader::kMaxPath)
      throw EYsflCompress(QStringLiteral("The path %1 is longer than %2 characters")
                              .arg(path)
                              .arg(TFileHeader::kMaxPath));
    if (info.size() > std::numeric_limits<quint32>::max())
      throw EYsflCompress(QStringLiteral("The file %1 is too large for the archive").arg(path));
    TFileHeader h;
    // Numbers restart at 1 for each batch, counting along this call's list.
    h.Number = i + 1;
    h.SetPathText(path);
    h.DateTime = db::ToTDateTime(info.lastModified());
    h.UnpackedSize = static_cast<quint32>(info.size());
    totalSize_ += info.size();
    fresh.Add(h);
  }
  if (!TFileHeaders::WriteCountAndFlag(archive, 0, fresh.Count(), false))
    throw EYsflCompress(QStringLiteral("Cannot create the file %1").arg(compressedFile_));
  for (int i = existing; i < fresh.Count(); ++i) {
    TFileHeader& h = fresh.Item(i);
    QFile source(h.PathText());
    if (!source.open(QIODevice::ReadOnly))
      throw EYsflCompress(QStringLiteral("Cannot open the file %1").arg(h.PathText()));
    const qint64 p = archive.size();
    // A placeholder header goes to the end first so the data can follow it, and is rewritten at p
    // once the offsets are known. Example: after the 5-byte count of a new archive, p is 5 and
    // DataStart 181; 1000 packed bytes end at 1181, giving LastByte 1180 and NextHeader 1181.
    if (!archive.seek(p) || archive.write(h.Encode()) != TFileHeader::kSize) InformDiskFull();
    h.DataStart = static_cast<qint32>(archive.pos());
    TlzhFileStats stats = StatsOf(h);
    if (OnBeforeAdding) OnBeforeAdding(stats);
    CompressInto(archive, source, stats);
    const qint64 end = archive.pos();
    CheckOffset(end, compressedFile_);
    h.LastByte = static_cast<qint32>(end - 1);
    // NextHeader is an absolute file offset, which ReadFrom adds to an offset of 0.
    h.NextHeader = static_cast<qint32>(end);
    h.PackedEnd = static_cast<quint32>(archive.size());
    h.Tag = tag;
    if (!archive.seek(p) || archive.write(h.Encode()) != TFileHeader::kSize) InformDiskFull();
    archive.seek(archive.size());
    stats = StatsOf(h);
    stats.FileBytesDone = stats.UnpackedSize;
    stats.FileFinished = true;
    if (OnAfterAdding) OnAfterAdding(stats);
  }
  headers_ = fresh;
  FillTagTable();
}

// Streams the source through deflate in kDeflateBlock chunks and writes each filled output buffer
// at the archive's current position.
void TYsflCompress::CompressInto(QFile& archive, QFile& source, TlzhFileStats& stats) {
  using namespace ysflcompress;
  z_stream zs{};
  if (deflateInit(&zs, ZlibLevel(CompressionLevel)) != Z_OK)
    throw EYsflCompress(QStringLiteral("Cannot compress the file %1").arg(source.fileName()));
  QByteArray in(kDeflateBlock, Qt::Uninitialized);
  QByteArray out(kDeflateBlock, Qt::Uninitialized);
  // Ends the zlib stream on every exit, including throws from InformDiskFull or Status.
  struct End {
    z_stream* zs;
    ~End() { deflateEnd(zs); }
  } end{&zs};
  int flush = Z_NO_FLUSH;
  do {
    const qint64 n = source.read(in.data(), kDeflateBlock);
    if (n < 0)
      throw EYsflCompress(QStringLiteral("Cannot open the file %1").arg(source.fileName()));
    // The last read, or an empty read, switches to Z_FINISH; an empty source still yields a
    // complete, empty deflate stream.
    flush = source.atEnd() || n == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_in = reinterpret_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(n);
    stats.FileBytesDone += static_cast<qint32>(n);
    totalDone_ += n;
    do {
      zs.next_out = reinterpret_cast<Bytef*>(out.data());
      zs.avail_out = kDeflateBlock;
      deflate(&zs, flush);
      const qint64 have = kDeflateBlock - zs.avail_out;
      if (have > 0 && archive.write(out.constData(), have) != have) InformDiskFull();
      // The inner loop drains deflate while it fills the whole output buffer; Status runs after
      // each full buffer and after the finishing pass.
      if (zs.avail_out == 0 || flush == Z_FINISH) Status(stats);
    } while (zs.avail_out == 0);
  } while (flush != Z_FINISH);
}

QString TYsflCompress::PartitionPath(const QString& path, int number) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
  // Only a dot after the last '/' counts as an extension: "dir.v2/setup" with 3 gives
  // "dir.v2/setup.3".
  const QString stem = dot > slash ? path.left(dot) : path;
  return stem + QLatin1Char('.') + QString::number(number);
}

std::unique_ptr<QFile> TYsflCompress::ChangeToPartition(int number, QIODevice::OpenMode mode,
                                                        const QString& path) {
  QString target = headers_.Split ? PartitionPath(path, number) : path;
  // A missing file asks OnNewDisk for the disk, then looks for the same file name in the folder as
  // it stands after that call, up to kPartitionTries times.
  for (int attempt = 0; attempt < kPartitionTries; ++attempt) {
    if (QFileInfo(target).isFile()) {
      auto f = std::make_unique<QFile>(target);
      if (!f->open(mode))
        throw EYsflCompress(QStringLiteral("Cannot open the compressed file %1").arg(target));
      partition_ = number;
      return f;
    }
    if (!OnNewDisk)
      throw EYsflCompress(QStringLiteral("Could not open the correct disk file %1").arg(number));
    QString folder = QFileInfo(target).absolutePath();
    OnNewDisk(number, folder);
    target = QDir(folder).filePath(QFileInfo(target).fileName());
  }
  throw EYsflCompress(QStringLiteral("Cannot open the compressed file %1").arg(target));
}

int TYsflCompress::DefaultCompare(const QString& version, double date, const QString& destination,
                                  int mode) const {
  // owAlways and owNever decide without looking at the file; every other mode compares dates.
  switch (static_cast<TOverwriteType>(mode)) {
    case TOverwriteType::owAlways:
      return kCompareReplace;
    case TOverwriteType::owNever:
      return kCompareKeep;
    default:
      break;
  }
  // Program files here carry no version resource: the file's date decides.
  const double existing = db::ToTDateTime(QFileInfo(destination).lastModified());
  // The version is ignored; only a strictly newer date replaces, so equal dates keep the existing
  // file.
  return date > existing ? kCompareReplace : kCompareKeepToo;
}
