// Extracting files from an archive, and the plain copy of a file that is not packed.
#include <zlib.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "platform/db/tdatetime.h"
#include "setup/archive/archiveerrors.h"
#include "setup/archive/safename.h"
#include "setup/archive/ysflcompress.h"

namespace ysflextract {

// Thrown when a header's partition numbers or data range cannot fit the archive, before any of its
// bytes are inflated.
const QString kBadHeaders = QStringLiteral(
    "Could not read the file headers for the compressed file. The Archive file could possible be "
    "corrupt");

// Appended to the refused name when a path or name from the archive, or a renamed destination,
// would land outside the extraction folder.
const QString kUnsafeName = QStringLiteral(": the name leads out of the folder it is unpacked into");

// The archive keeps no permissions: programs and scripts become executable, the rest not.
QFileDevice::Permissions PermissionsFor(QFile& file) {
  const QFileDevice::Permissions plain = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther;
  // The file is read from its start, because after inflating the position is at the end. A file
  // that begins with an ELF signature or "#!" gets 0755; any other file gets 0644.
  file.seek(0);
  const QByteArray magic = file.read(4);
  if (magic == QByteArray("\x7f"
                          "ELF",
                          4) ||
      magic.startsWith("#!"))
    return plain | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
  return plain;
}

// A new file under a name of its own in `folder`, created exclusively, so that nothing
// planted there is written through.
std::unique_ptr<QTemporaryFile> CreateBeside(const QString& folder, const QString& name) {
  // The name is a dot, at most 40 characters of the name, and six characters that QTemporaryFile
  // fills in. Returns null when the file cannot be opened.
  auto f = std::make_unique<QTemporaryFile>(
      QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(name.left(40))));
  if (!f->open()) return nullptr;
  return f;
}

// Renames the finished temporary file over `destination` (a link there is replaced, never
// followed).
bool MoveIntoPlace(QTemporaryFile& file, const QString& destination) {
  // The file is flushed first so the renamed file holds every byte. Auto-removal is turned off
  // only after a successful rename, so after a failed one the destructor still deletes the
  // temporary file.
  file.flush();
  if (std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(destination).constData()) != 0)
    return false;
  file.setAutoRemove(false);
  return true;
}

}  // namespace ysflextract

// EycAborted is reported through OnAborted and EAbort is swallowed. Any other failure sets Abort
// and is rethrown.
void TYsflCompress::Extract() {
  Abort = false;
  try {
    EnsureHeaders();
    partition_ = 0;
    totalDone_ = 0;
    totalSize_ = 0;
    // The total counts every header in the archive, not only the requested entries.
    for (int i = 0; i < headers_.Count(); ++i) totalSize_ += headers_.Item(i).UnpackedSize;
    // Entries run in list order. The first one that throws stops the rest, and the files extracted
    // before it stay.
    for (const QString& entry : filesToProcess_) ExtractOne(entry);
  } catch (const EycAborted&) {
    if (OnAborted) OnAborted();
  } catch (const EAbort&) {
  } catch (...) {
    Abort = true;
    throw;
  }
}

void TYsflCompress::ExtractOne(const QString& entry) {
  using namespace ysflextract;
  // Only the part before the first ';' is looked up, ignoring case: "bin/App;2" finds the header
  // whose path is "BIN/app". When paths repeat, the first header wins.
  const QString wanted = entry.section(QLatin1Char(';'), 0, 0);
  const TFileHeader* found = nullptr;
  for (int i = 0; i < headers_.Count() && !found; ++i)
    if (headers_.Item(i).PathText().compare(wanted, Qt::CaseInsensitive) == 0)
      found = &headers_.Item(i);
  if (!found)
    throw EYsflCompress(QStringLiteral("The file <%1> was not found in the archive <%2>")
                            .arg(entry, compressedFile_));
  // A copy is taken because a handler called below may switch the archive, which drops the headers
  // the pointer points into.
  const TFileHeader header = *found;
  // The path comes from the archive: a parent, absolute or empty one is refused outright.
  if (!IsSafeArchivePath(header.PathText()))
    throw EYsflCompress(CannotCreate(header.PathText(), kUnsafeName));
  TlzhFileStats stats = StatsOf(header);
  SkipCurrentFile = false;
  // ExtractAs is preset so OnBeforeExtracting sees the archive's name. It is cleared after use so
  // it never carries over to the next entry.
  ExtractAs = header.FileName();
  if (OnBeforeExtracting) OnBeforeExtracting(stats);
  const QString name = ExtractAs.isEmpty() ? header.FileName() : ExtractAs;
  ExtractAs.clear();
  // The name comes from the archive: it names a file in the extraction folder or nothing.
  if (!IsSafeFileName(name)) throw EYsflCompress(CannotCreate(name, kUnsafeName));
  QDir().mkpath(ExtractDirectory);
  // The canonical path resolves links in the folder, and it is empty when the folder does not
  // exist, for example when mkpath failed.
  const QString folder = QFileInfo(ExtractDirectory).canonicalFilePath();
  if (folder.isEmpty()) throw EYsflCompress(CannotCreate(ExtractDirectory + '/' + name));
  QString destination = folder + '/' + name;
  if (!LiesInside(destination, folder)) throw EYsflCompress(CannotCreate(destination, kUnsafeName));

  const QFileInfo existing(destination);
  bool leave = SkipCurrentFile;
  // A link at the destination is refused even when the file is to be skipped.
  if (existing.isSymLink())
    throw EYsflCompress(CannotCreate(destination, QStringLiteral(": a link stands there")));
  if (!leave && existing.exists()) {
    const int mode = static_cast<int>(Overwrite);
    const int answer =
        CompareVersions ? CompareVersions(header.VersionText(), header.DateTime, destination, mode)
                        : DefaultCompare(header.VersionText(), header.DateTime, destination, mode);
    if (answer == kCompareError)
      throw EYsflCompress(QStringLiteral("Error comparing file versions in TYsflCompress"));
    leave = answer != kCompareReplace;
    if (!leave && OnReplace) {
      OnReplace(destination);
      // OnReplace may have changed the destination, so it is checked against the folder again.
      if (!LiesInside(destination, folder) || QFileInfo(destination).isSymLink())
        throw EYsflCompress(CannotCreate(destination));
    }
  }
  if (leave) {
    // A kept or skipped file still counts as done, so the run's totals reach the full size.
    totalDone_ += header.UnpackedSize;
    stats.FileFinished = true;
    stats.FileBytesDone = stats.UnpackedSize;
    Status(stats);
    return;
  }

  // errno is cleared so that a stale value from earlier calls is not taken as the reason for a
  // failure here.
  errno = 0;
  auto out = CreateBeside(folder, name);
  if (!out) throw EYsflCompress(CannotCreate(destination));
  InflateInto(header, *out, stats);  // a failure leaves nothing: the temporary file goes
  out->setPermissions(PermissionsFor(*out));
  const QDateTime date = db::FromTDateTime(header.DateTime);
  if (!date.isValid() || !out->setFileTime(date, QFileDevice::FileModificationTime))
    throw EYsflCompress(QStringLiteral("Cannot set the date of the file just extracted."));
  errno = 0;
  if (!MoveIntoPlace(*out, destination)) throw EYsflCompress(CannotCreate(destination));
  stats.FileFinished = true;
  if (OnAfterExtracting) OnAfterExtracting(stats);
}

void TYsflCompress::InflateInto(const TFileHeader& header, QFile& out, TlzhFileStats& stats) {
  using namespace ysflextract;
  // A plain archive keeps everything in partition 1. In a split header, a LastPartition of 0 is
  // read as 1.
  const int first = header.FirstPartitionNumber();
  const int last = headers_.Split ? std::max<int>(header.LastPartition, 1) : 1;
  // A plain header with DataStart 181 and LastByte 5000 passes; with LastByte 100 it is refused. A
  // split header whose first partition comes after its last is refused too.
  const bool fieldsFit =
      header.DataStart >= 0 && header.LastByte >= 0 && (!headers_.Split || (first <= last)) &&
      (first != last || header.LastByte >= header.DataStart) && (headers_.Split || first == 1);
  if (!fieldsFit) throw EYsflCompress(kBadHeaders);
  std::unique_ptr<QFile> in =
      ChangeToPartition(first, QIODevice::ReadOnly | QIODevice::Unbuffered, compressedFile_);
  // offset_ is where the archive starts inside the first partition's file, and it is added only
  // there; later partitions start at 0.
  qint64 position = static_cast<qint64>(offset_) + header.DataStart;
  // With a single partition, the last byte (offset_ + LastByte) must lie inside the file, so
  // LastByte 5000 with no offset needs at least 5001 bytes.
  if (first == last && position + (header.LastByte - header.DataStart) >= in->size())
    throw EYsflCompress(kBadHeaders);
  if (!in->seek(position)) throw EYsflCompress(kBadHeaders);
  qint64 partitionBase = offset_;

  z_stream zs{};
  if (inflateInit(&zs) != Z_OK) throw EYsflCompress(CannotCreate(out.fileName()));
  // Frees zlib's state on every exit, including the throws below.
  struct End {
    z_stream* zs;
    ~End() { inflateEnd(zs); }
  } end{&zs};
  QByteArray inBuf(kInflateInBlock, Qt::Uninitialized);
  char outBuf[kInflateOutBlock];
  qint64 written = 0;
  int ret = Z_OK;
  const QString damaged =
      QStringLiteral("The compressed data of the file %1 is damaged").arg(header.PathText());
  const QString sizeText = QStringLiteral(
                               "The decompressed file's size does not match with the actual size "
                               "of the file.  The file is "
                               "%1")
                               .arg(header.PathText());
  while (ret != Z_STREAM_END) {
    if (zs.avail_in == 0) {
      qint64 want = kInflateInBlock;
      // In the last partition, reads stop at the file's last byte so the next file's data is never
      // fed in. With base 0, LastByte 5000 and position 181, that gives 4820 bytes.
      if (partition_ == last)
        want = std::min<qint64>(want, partitionBase + header.LastByte + 1 - position);
      const qint64 n = want > 0 ? in->read(inBuf.data(), want) : 0;
      // An empty read before the last partition moves on to byte 0 of the next partition, with no
      // offset.
      if (n <= 0) {
        if (partition_ >= last) break;  // the data ends before its stream does
        in = ChangeToPartition(partition_ + 1, QIODevice::ReadOnly | QIODevice::Unbuffered,
                               compressedFile_);
        position = 0;
        partitionBase = 0;
        continue;
      }
      position += n;
      zs.next_in = reinterpret_cast<Bytef*>(inBuf.data());
      zs.avail_in = static_cast<uInt>(n);
    }
    zs.next_out = reinterpret_cast<Bytef*>(outBuf);
    zs.avail_out = kInflateOutBlock;
    ret = inflate(&zs, Z_NO_FLUSH);
    // Z_BUF_ERROR only means no progress was possible with this input and output, so the loop
    // reads more instead of failing.
    if (ret != Z_OK && ret != Z_STREAM_END && ret != Z_BUF_ERROR) throw EYsflCompress(damaged);
    const qint64 produced = kInflateOutBlock - zs.avail_out;
    // A stream that inflates past the stated size is refused at once, not once it filled the disk.
    if (written + produced > header.UnpackedSize) throw EYsflCompress(sizeText);
    if (produced > 0) {
      const qint64 w = out.write(outBuf, produced);
      if (w != produced) InformDiskFull();
      // Only the bytes actually written are counted. If InformDiskFull returns after a short
      // write, the shortfall shows up as a size mismatch at the end.
      written += std::max<qint64>(w, 0);
      stats.FileBytesDone = static_cast<qint32>(written);
      totalDone_ += produced;
      Status(stats);
    }
  }
  if (ret != Z_STREAM_END) throw EYsflCompress(damaged);
  if (written != header.UnpackedSize) throw EYsflCompress(sizeText);
  if (!out.flush()) InformDiskFull();
}

void TYsflCompress::Copy(const QString& source, const QString& destination) {
  using namespace ysflextract;
  Abort = false;
  const QFileInfo to(destination);
  ExtractDirectory = to.absolutePath();
  ExtractAs = to.fileName();
  QString target = to.absoluteFilePath();
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly))
    throw EYsflCompress(QStringLiteral("Cannot open the file %1").arg(source));
  const double date = db::ToTDateTime(QFileInfo(source).lastModified());
  if (QFileInfo(target).isSymLink()) throw EYsflCompress(CannotCreate(target));
  if (QFileInfo::exists(target)) {
    const int mode = static_cast<int>(Overwrite);
    const int answer = CompareVersions ? CompareVersions(QString(), date, target, mode)
                                       : DefaultCompare(QString(), date, target, mode);
    if (answer == kCompareError)
      throw EYsflCompress(QStringLiteral("Error comparing file versions in TYsflCompress"));
    if (answer != kCompareReplace) return;
    if (OnReplace) OnReplace(target);
  }
  QDir().mkpath(ExtractDirectory);
  auto out = CreateBeside(QFileInfo(target).absolutePath(), QFileInfo(target).fileName());
  if (!out) throw EYsflCompress(CannotCreate(target));
  TlzhFileStats stats;
  stats.FileName = source;
  // The 32-bit stats field is capped at INT32_MAX, while totalSize_ keeps the full size.
  stats.UnpackedSize = static_cast<qint32>(std::min<qint64>(in.size(), INT32_MAX));
  totalDone_ = 0;
  totalSize_ = in.size();
  QByteArray block(kCopyBlock, Qt::Uninitialized);
  for (;;) {
    const qint64 n = in.read(block.data(), kCopyBlock);
    if (n <= 0) break;
    if (out->write(block.constData(), n) != n) InformDiskFull();
    stats.FileBytesDone += static_cast<qint32>(n);
    totalDone_ += n;
    if (OnStatus) OnStatus(stats);
    if (ProcessMessages) ProcessMessages();
    // Abort is checked after each block, so a handler or ProcessMessages can stop the copy. The
    // temporary file then goes with `out`, and the destination is left as it was.
    if (Abort) throw EYsflCompress(QStringLiteral("Creating Install Aborted!"));
  }
  // The copy takes the source's permissions and modification time, not the content-based
  // permissions that extraction uses.
  out->setPermissions(in.permissions());
  out->setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
  if (!MoveIntoPlace(*out, target)) throw EYsflCompress(CannotCreate(target));
}
